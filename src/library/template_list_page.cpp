/*
 * Shows three library pages under a row of flat title buttons that act as tabs. One index links
 * everything: button, title key, object name and stacked page all use the same position, and
 * selectTab is the single place that changes the page and the look of the titles. The constructor
 * therefore creates buttons and pages first, then sets the texts, and selects the first tab last.
 */
#include "library/template_list_page.h"

#include "library/local_template_v1_page.h"
#include "library/private_template_page.h"
#include "library/public_template_page.h"
#include "shell/translations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orv {
namespace {

// Both arrays follow the order in which the pages are added to the stack; a new tab needs an entry
// in each, at the same position.
constexpr const char* kTitleKeys[] = {"fragmentTemplateLocal", "fragmentTemplateNet", "fragmentTemplatePub"};
constexpr const char* kTitleNames[] = {"tabLocal", "tabPrivate", "tabPublic"};

} // namespace

TemplateListPage::TemplateListPage(QWidget* parent)
    : JState(parent)
    , m_pages(new QStackedWidget)
    , m_local(new LocalTemplateV1Page(false))
{
    setObjectName(QStringLiteral("templateListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* titles = new QHBoxLayout;
    titles->setContentsMargins(20, 0, 20, 0);
    for (int i = 0; i < 3; ++i) {
        auto* title = new QPushButton;
        title->setObjectName(QLatin1String(kTitleNames[i]));
        title->setFlat(true);
        title->setCheckable(true);
        title->setCursor(Qt::PointingHandCursor);
        connect(title, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        m_titles.append(title);
        titles->addWidget(title);
    }
    titles->addStretch(1);
    column->addLayout(titles);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #E5E5E5;"));
    column->addWidget(rule);
    // Adding a page hands it to the stack, which deletes it with itself. The local page is also
    // kept as a member for localPage(), without owning it.
    m_pages->addWidget(m_local);
    m_pages->addWidget(new PrivateTemplatePage);
    m_pages->addWidget(new PublicTemplatePage);
    column->addWidget(m_pages, 1);
    retranslate();
    selectTab(0);
}

void TemplateListPage::selectTab(int index)
{
    m_pages->setCurrentIndex(index);
    for (int i = 0; i < m_titles.size(); ++i) {
        QPushButton* title = m_titles.at(i);
        // A click toggles a checkable button by itself, so clicking the current tab would uncheck
        // it. Setting the state of every title here puts that right.
        title->setChecked(i == index);
        QFont font = title->font();
        font.setBold(i == index);
        title->setFont(font);
        title->setStyleSheet(i == index ? QStringLiteral("border: none; border-bottom: 2px solid #397CE8; "
                                                         "padding: 10px 12px; color: #333;")
                                        : QStringLiteral("border: none; padding: 10px 12px; color: #666;"));
    }
}

int TemplateListPage::currentTab() const
{
    return m_pages->currentIndex();
}

void TemplateListPage::retranslate()
{
    for (int i = 0; i < m_titles.size(); ++i)
        m_titles.at(i)->setText(orv::tr(kTitleKeys[i]));
}

} // namespace orv
