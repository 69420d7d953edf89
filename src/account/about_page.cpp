/*
 * Builds one column from top to bottom: picture, slogan, version, notices and a row of links. All
 * of it happens in the constructor, and the layout makes each widget a child of the page, so no
 * pointers are kept. The links open the privacy page on a click and differ only in the flag they
 * pass.
 */
#include "account/about_page.h"

#include "account/account_widgets.h"
#include "account/privacy_page.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {
namespace {

// The label comes back without a parent; the caller has to add it to a layout, which then hands it
// to the page.
QLabel* centredLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutPage::AboutPage(const QString& version, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutPage"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    auto* picture = new QLabel;
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(AccountWidgets::pixmap(QStringLiteral("ic_launcher_about"), QSize(180, 60)));
    column->addWidget(picture);
    QLabel* slogan = centredLabel(QStringLiteral("aboutSlogan"), orv::tr("textSplash"));
    // font() gives a copy, so the italic font takes effect only once it is set on the label again.
    QFont italic = slogan->font();
    italic.setItalic(true);
    slogan->setFont(italic);
    column->addWidget(slogan);
    column->addSpacing(40);
    column->addWidget(centredLabel(QStringLiteral("aboutVersion"), QStringLiteral("Version ") + version));
    column->addWidget(centredLabel(QStringLiteral("aboutNotice"), orv::tr("aboutMsgThree")));
    column->addWidget(centredLabel(QStringLiteral("aboutMaker"), QStringLiteral("Velmora · Orvelle")));
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    QPushButton* agreement = AccountWidgets::linkButton(QStringLiteral("aboutUserAgreement"));
    agreement->setText(orv::tr("aboutMsgOne"));
    // The flag picks the document: false for the agreement here, true for the privacy statement
    // below.
    connect(agreement, &QPushButton::clicked, this, [this] { PrivacyPage::open(this, false); });
    links->addWidget(agreement);
    QPushButton* privacy = AccountWidgets::linkButton(QStringLiteral("aboutPrivacy"));
    privacy->setText(orv::tr("aboutMsgTwo"));
    connect(privacy, &QPushButton::clicked, this, [this] { PrivacyPage::open(this, true); });
    links->addWidget(privacy);
    links->addStretch(1);
    column->addLayout(links);
}

} // namespace orv
