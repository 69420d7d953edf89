/*
 * Shows three template libraries as pages of one stack under a row of title buttons. A single
 * index, 0 to 2, links the title's object name, its translation key, its button and its page, and
 * selectTab() keeps the buttons in step with the stack. The cloud pages read the sign-in state
 * again whenever they are shown or retranslated.
 */
#include "shell/template_list_page.h"

#include "base/event_bus.h"
#include "shell/app_events.h"
#include "shell/application.h"
#include "shell/local_template_v1_page.h"
#include "shell/page_load_view.h"
#include "shell/translations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orv {
namespace {

// Both arrays follow the order in which the pages are added to the stack; moving an entry in one
// place means moving it in the others.
constexpr const char* kTitleKeys[] = {"fragmentTemplateLocal", "fragmentTemplateNet", "fragmentTemplatePub"};
constexpr const char* kTitleNames[] = {"tabLocal", "tabPrivate", "tabPublic"};

// The cloud libraries' place until their pages come: a sign-in prompt when nobody is signed in, else the
// empty view.
class CloudLibraryPlaceholder : public JState
{
public:
    explicit CloudLibraryPlaceholder(const QString& name)
        : m_text(new QLabel)
        , m_login(new QPushButton)
    {
        setObjectName(name);
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        m_text->setObjectName(QStringLiteral("cloudLibraryText"));
        m_text->setAlignment(Qt::AlignCenter);
        column->addWidget(m_text);
        m_login->setObjectName(QStringLiteral("cloudLibraryLogin"));
        // The page only announces the wish to sign in on the event bus and does not open a dialog
        // itself.
        connect(m_login, &QPushButton::clicked, this, [] {
            EventBusExt::getDefault().fire(ShowLoginEvent{});
        });
        column->addWidget(m_login, 0, Qt::AlignCenter);
        column->addStretch(1);
        // Comes after the button has joined the layout and so has a parent; making a parentless
        // widget visible would open it as a separate window.
        retranslate();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        JState::showEvent(event);
        // Somebody may have signed in or out while the page was hidden, so texts and button are
        // renewed on each showing.
        retranslate();
    }

    void retranslate() override
    {
        const bool signedIn = Application::state().user.has_value();
        m_text->setText(signedIn ? orv::tr("noContent") : orv::tr("toastLoginFirst"));
        m_login->setText(orv::tr("homeLoginHint"));
        m_login->setVisible(!signedIn);
    }

private:
    QLabel* m_text;
    QPushButton* m_login;
};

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
        // The index is captured by value, so each button keeps its own number after the loop ends.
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
    // The order of these three calls fixes the page indexes: local 0, private 1, public 2.
    m_pages->addWidget(m_local);
    m_pages->addWidget(new CloudLibraryPlaceholder(QStringLiteral("privateTemplatePage")));
    m_pages->addWidget(new CloudLibraryPlaceholder(QStringLiteral("publicTemplatePage")));
    column->addWidget(m_pages, 1);
    retranslate();
    // Gives all the titles their first style as well as choosing the local page.
    selectTab(0);
}

void TemplateListPage::selectTab(int index)
{
    m_pages->setCurrentIndex(index);
    for (int i = 0; i < m_titles.size(); ++i) {
        QPushButton* title = m_titles.at(i);
        // A click toggles a checkable button by itself, so clicking the current title would
        // uncheck it; setting the state for every title puts that right.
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
    // The stack holds the only record of the current tab, so there is no second value to keep in
    // step.
    return m_pages->currentIndex();
}

void TemplateListPage::retranslate()
{
    for (int i = 0; i < m_titles.size(); ++i)
        m_titles.at(i)->setText(orv::tr(kTitleKeys[i]));
}

} // namespace orv
