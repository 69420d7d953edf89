/*
 * Shows one of two bundled agreement texts in a read-only view. open() puts a new page in a page
 * dialog. The constructor builds an empty view and queues load(), which picks the resource for the
 * language set at that moment and fills the view once.
 */
#include "account/privacy_page.h"

#include "account/account_widgets.h"
#include "base/log.h"
#include "shell/lang_util.h"
#include "shell/page_dialog.h"
#include "shell/translations.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {

PrivacyPage::PrivacyPage(bool isPrivacy, QWidget* parent)
    : JState(parent)
    , m_isPrivacy(isPrivacy)
    , m_text(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("privacyPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 20);
    m_text->setObjectName(QStringLiteral("privacyText"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(m_text);
    // The text arrives after the page shows, as a file read would.
    QTimer::singleShot(0, this, &PrivacyPage::load);
}

void PrivacyPage::open(QWidget* context, bool isPrivacy)
{
    PageDialogOptions options;
    options.barrierColor = Qt::transparent;
    showPageDialog(
            context, orv::tr(isPrivacy ? "aboutMsgTwo" : "aboutMsgOne"), new PrivacyPage(isPrivacy), options);
}

// A locale other than "zh" gets the English file: true with "en" gives ":/account/privacy_en.txt",
// while false with a Chinese setting gives ":/account/protocol.txt".
QString PrivacyPage::textResource(bool isPrivacy, const QString& languageSetting)
{
    const bool chinese = LangUtil::getLocale(languageSetting) == u"zh";
    const QString base = isPrivacy ? QStringLiteral("privacy") : QStringLiteral("protocol");
    return QStringLiteral(":/account/") + base + (chinese ? QString() : QStringLiteral("_en"))
           + QStringLiteral(".txt");
}

void PrivacyPage::load()
{
    // Comes before the open below, which reads a ":/" resource path.
    AccountWidgets::initResources();
    QFile file(textResource(m_isPrivacy, LangUtil::currentLang()));
    // A missing resource is logged and leaves the page open with an empty text.
    if (!file.open(QIODevice::ReadOnly)) {
        jLog(QStringLiteral("agreement text missing: ") + file.fileName());
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    jLog(text);
    m_text->setPlainText(text);
}

} // namespace orv
