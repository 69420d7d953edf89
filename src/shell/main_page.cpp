/*
 * The main page keeps the open template sets as tabs behind a fixed home tab and runs the window's
 * commands. Title bar signals, bus events and shortcuts end in a few methods that change the tab
 * lists, and setCurrent then brings the title bar and the page stack into line. Tab 0 is home, and
 * tab i belongs to m_sets[i - 1], so both lists must change together. Questions to the user are
 * answered later, so their handlers find the tab again by its page instead of keeping an index.
 */
#include "shell/main_page.h"

#include "base/async.h"
#include "base/log.h"
#include "cloud/cloud_events.h"
#include "cloud/login_manager.h"
#include "platform/device_id.h"
#include "platform/system_locale.h"
#include "shell/alert_dialog.h"
#include "shell/app_method_channel.h"
#include "shell/application.h"
#include "shell/cache_web_image.h"
#include "shell/create_template_dialog.h"
#include "shell/global_config.h"
#include "shell/home_page_placeholder.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/router.h"
#include "shell/startup_services.h"
#include "shell/template_page_placeholder.h"
#include "shell/title_bar.h"
#include "shell/translations.h"
#include "store/sp_utils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>

namespace orv {
namespace {

// The factories live outside any page, so they can be set before the main page is built.
MainPage::TemplatePageFactory& templateFactory()
{
    static MainPage::TemplatePageFactory factory;
    return factory;
}

MainPage::PageFactory& homeFactory()
{
    static MainPage::PageFactory factory;
    return factory;
}

// The pointer clears itself when the page is destroyed; the static queries then give an empty list
// or null.
QPointer<MainPage>& current()
{
    static QPointer<MainPage> page;
    return page;
}

// The sign-in page; the account area registers it.
constexpr auto kLoginRoute = "/user/login";

} // namespace

// Quitting exits the event loop directly, because closing the window would only bring the quit
// question up again through eventFilter.
MainPage::MainPage(QWidget* parent)
    : JState(parent)
    , m_titleBar(new TitleBar)
    , m_stack(new QStackedWidget)
    , m_quitAction([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("mainPage"));
    setFocusPolicy(Qt::StrongFocus);
    current() = this;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    m_stack->setObjectName(QStringLiteral("tabPages"));
    column->addWidget(m_stack, 1);

    // The home factory is asked just once, here; one that is set later does not change an existing
    // page.
    QWidget* home = homeFactory() ? homeFactory()() : new HomePagePlaceholder;
    // Home has to be in the list before the first refreshTabs, which reads the current tab without
    // a range check. It counts as saved, so it never causes a warning.
    m_tabs.append(NavItem{QStringLiteral("首页"), home, true});
    m_stack->addWidget(home);

    connect(m_titleBar, &TitleBar::tabClicked, this, &MainPage::clickTab);
    connect(m_titleBar, &TitleBar::tabCloseRequested, this, &MainPage::closeTab);
    connect(m_titleBar, &TitleBar::addClicked, this, [this] { changeTemplate(TemplateState::Create); });
    connect(m_titleBar, &TitleBar::minimizeClicked, this, [this] { window()->showMinimized(); });
    connect(m_titleBar, &TitleBar::maximizeClicked, this, [this] {
        if (window()->isMaximized())
            window()->showNormal();
        else
            window()->showMaximized();
    });
    // This close reaches eventFilter as a Close event and is turned into the quit question.
    connect(m_titleBar, &TitleBar::closeClicked, this, [this] { window()->close(); });

    subscribeEvents();
    qApp->installEventFilter(this);
    refreshTabs();
    refreshHomeLogo();
}

MainPage::~MainPage()
{
    qApp->removeEventFilter(this);
    // The bus handlers capture a bare `this`, so the subscriptions are given up before the members
    // they use are destroyed.
    m_subscriptions.clear();
}

void MainPage::setTemplatePageFactory(TemplatePageFactory factory)
{
    templateFactory() = std::move(factory);
}

void MainPage::setHomePageFactory(PageFactory factory)
{
    homeFactory() = std::move(factory);
}

// Callers get a copy of the list, so later opening or closing of tabs does not disturb a loop over
// it.
QList<TemplateSet> MainPage::templateSetList()
{
    return current() ? current()->m_sets : QList<TemplateSet>();
}

std::optional<TemplateSet> MainPage::getTemplate(qint64 id)
{
    for (const TemplateSet& set : templateSetList()) {
        if (set.id == id)
            return set;
    }
    return std::nullopt;
}

bool MainPage::isOpen(qint64 id)
{
    return getTemplate(id).has_value();
}

MainPage* MainPage::instance()
{
    return current().data();
}

bool MainPage::isSaved(int index) const
{
    return index >= 0 && index < m_tabs.size() && m_tabs.at(index).isSaved;
}

QWidget* MainPage::tabPage(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index).page.data() : nullptr;
}

// The set and its tab are appended in the same call to keep the two lists aligned. It does not
// check whether the set is already open; the TemplateEditEvent handler does that before calling.
void MainPage::openTemplate(const TemplateSet& set)
{
    m_sets.append(set);
    QWidget* page = templateFactory() ? templateFactory()(set) : new TemplatePagePlaceholder(set);
    page->setProperty("templateSetKey", QString::number(set.id));
    m_stack->addWidget(page);
    // A new tab starts as unsaved, so closing it asks first until a TemplateSaveOrChangeEvent
    // reports it as unchanged.
    m_tabs.append(NavItem{set.name, page, false});
    // An editing page keeps its set's name as its title; a rename in the template settings reaches the tab.
    connect(page, &QWidget::windowTitleChanged, this, [this, page](const QString& title) {
        renameTab(page, title);
    });
    setCurrent(static_cast<int>(m_tabs.size()) - 1);
}

void MainPage::renameTab(const QWidget* page, const QString& name)
{
    for (int i = 1; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).page != page || m_tabs.at(i).title == name)
            continue;
        m_tabs[i].title = name;
        // The set's copy of the name changes too, so templateSetList and getTemplate give the same
        // name as the tab.
        m_sets[i - 1].name = name;
        refreshTabs();
        return;
    }
}

void MainPage::clickTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    // A click on home asks for the configuration again as long as none has been loaded.
    if (index == 0 && !Application::state().configLoaded)
        Application::getConfig();
    if (index != m_currentIndex)
        setCurrent(index);
    // The refresh is also sent when the clicked tab was already current. It comes after
    // setCurrent, so it names the set of the clicked tab.
    if (m_currentIndex > 0)
        EventBusExt::getDefault().fire(RefreshTemplateEvent{{}, m_sets.at(m_currentIndex - 1).id});
}

void MainPage::closeTab(int index)
{
    if (index < 1 || index >= m_tabs.size())
        return;
    if (m_tabs.at(index).isSaved) {
        removeTab(index);
        return;
    }
    if (index == m_currentIndex) {
        askToClose(index);
        return;
    }
    // An unsaved tab in the background is brought to the front first, so the question appears over
    // the page it is about.
    setCurrent(index);
    const QPointer<QWidget> page = m_tabs.at(index).page;
    // Tabs may open or close during the delay and shift the index, so the page is remembered and
    // looked up again. If its tab has gone by then, nothing is asked.
    QTimer::singleShot(kAskDelayMs, this, [this, page] {
        for (int i = 1; i < m_tabs.size(); ++i) {
            if (m_tabs.at(i).page == page) {
                askToClose(i);
                return;
            }
        }
    });
}

void MainPage::askToClose(int index)
{
    const QPointer<QWidget> page = m_tabs.at(index).page;
    AlertOptions options;
    options.selectRightButton = false;
    // The buttons do not close the dialog by themselves; each callback closes it, and the right
    // one passes true as the answer.
    options.autoPopAfterClickButton = false;
    // The callbacks are needed before showAlertDialog returns its handle. They share this empty
    // one, which is filled by the assignment after them.
    auto handle = std::make_shared<DialogHandle>();
    options.leftButtonCallBack = [handle] { handle->close(); };
    options.rightButtonCallBack = [handle] { handle->close(true); };
    *handle = showAlertDialog(this, orv::tr("titleHint"), orv::tr("dialogMsgBackTemplate"), options);
    const QPointer<MainPage> self(this);
    handle->result.then(this, Async::reported([self, page](const QVariant& answer) {
                            if (!self || !answer.toBool())
                                return;
                            // The dialog may have been open for a while, so the tab is searched by
                            // page again; without a match nothing is removed.
                            for (int i = 1; i < self->m_tabs.size(); ++i) {
                                if (self->m_tabs.at(i).page == page) {
                                    self->removeTab(i);
                                    return;
                                }
                            }
                        }));
}

void MainPage::removeTab(int index)
{
    if (index < 1 || index >= m_tabs.size())
        return;
    // The set sits one place before its tab, because home has no set. Home itself is refused by
    // the range check above.
    m_sets.removeAt(index - 1);
    const NavItem item = m_tabs.takeAt(index);
    if (item.page) {
        m_stack->removeWidget(item.page);
        // Taking the page out of the stack does not delete it. Deletion waits for the event loop,
        // since the request may come from the page's own code through ExitEditTemplate.
        item.page->deleteLater();
    }
    // The tab that moved into the gap becomes current, or the one before it when the last was
    // removed. With four tabs, removing 1 selects the new 1, while removing 3 leaves three tabs
    // and selects 2.
    setCurrent(index < m_tabs.size() ? index : index - 1);
}

void MainPage::changeTemplate(TemplateState state)
{
    switch (state) {
    case TemplateState::Create:
        // The limit counts template sets only, so the home tab does not use up a place.
        if (m_sets.size() >= kMaxOpenSets) {
            toast(this, orv::tr("windowLimitToast"), kToastError);
            return;
        }
        showCreateTemplateDialog(this);
        return;
    case TemplateState::Tab:
        // The step wraps around: with three tabs the order is 0, 1, 2 and back to 0.
        setCurrent(m_currentIndex < m_tabs.size() - 1 ? m_currentIndex + 1 : 0);
        return;
    default:
        // The other commands are the editing page's own.
        return;
    }
}

void MainPage::requestQuit()
{
    // Repeated close requests while the question is open are dropped; the flag is cleared once an
    // answer arrives, so a refused quit can be asked for again.
    if (m_quitDialogShown)
        return;
    m_quitDialogShown = true;
    bool unsaved = false;
    for (int i = 1; i < m_tabs.size(); ++i)
        unsaved = unsaved || !m_tabs.at(i).isSaved;
    // Quitting drops unsaved templates, so the one question says so.
    const QString message =
            unsaved ? orv::tr("dialogMsgBackTemplate") + QLatin1Char('\n') + orv::tr("quitAppTip")
                    : orv::tr("quitAppTip");
    AlertOptions options;
    options.autoPopAfterClickButton = false;
    // As in askToClose, the handle is shared because the callbacks exist before the dialog does.
    auto handle = std::make_shared<DialogHandle>();
    options.leftButtonCallBack = [handle] { handle->close(false); };
    options.rightButtonCallBack = [handle] { handle->close(true); };
    *handle = showAlertDialog(this, orv::tr("titleHint"), message, options);
    const QPointer<MainPage> self(this);
    handle->result.then(this, Async::reported([self](const QVariant& answer) {
                            if (!self)
                                return;
                            // The flag is reset before the answer is looked at, so it is cleared
                            // for a yes and a no alike.
                            self->m_quitDialogShown = false;
                            if (answer.toBool() && self->m_quitAction)
                                self->m_quitAction();
                        }));
}

void MainPage::setCurrent(int index)
{
    // The upper bound is at least 0 because removeTab refuses the home tab, so the clamp has a
    // valid range.
    m_currentIndex = std::clamp(index, 0, static_cast<int>(m_tabs.size()) - 1);
    refreshTabs();
}

void MainPage::refreshTabs()
{
    QStringList titles;
    for (int i = 1; i < m_tabs.size(); ++i)
        titles.append(m_tabs.at(i).title);
    // The titles leave out home, but the index still counts it: 0 means home and 1 the first
    // title.
    m_titleBar->setTabs(titles, m_currentIndex);
    // A page that was destroyed elsewhere reads as null here, and the stack then keeps what it
    // shows.
    if (QWidget* page = m_tabs.at(m_currentIndex).page)
        m_stack->setCurrentWidget(page);
    // The home tab hands the keyboard to the main page so its shortcuts work.
    if (m_currentIndex == 0 && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void MainPage::subscribeEvents()
{
    EventBus& bus = EventBusExt::getDefault();
    m_subscriptions.push_back(
            bus.on<KeyboardMainEvent>([this](const KeyboardMainEvent& e) { changeTemplate(e.state); }));
    m_subscriptions.push_back(bus.on<RefreshMainEvent>([this](const RefreshMainEvent&) { refreshTabs(); }));
    m_subscriptions.push_back(bus.on<ShowLoginEvent>([this](const ShowLoginEvent&) {
        // Without a registered sign-in route no page is built and the event has no effect.
        if (QWidget* login = GlobalRouters::appRouter().build(QString::fromLatin1(kLoginRoute)))
            showPageDialog(this, orv::tr("titleUserLogin"), login);
    }));
    m_subscriptions.push_back(bus.on<ExitEditTemplate>([this](const ExitEditTemplate&) {
        if (m_currentIndex > 0)
            closeTab(m_currentIndex);
    }));
    m_subscriptions.push_back(bus.on<CreateTemplatePageEvent>(
            [this](const CreateTemplatePageEvent& e) { openTemplate(e.set); }));
    // A set that is already open is brought to the front instead of getting a second tab; only an
    // unknown id opens a new one.
    m_subscriptions.push_back(bus.on<TemplateEditEvent>([this](const TemplateEditEvent& e) {
        for (int i = 0; i < m_sets.size(); ++i) {
            if (m_sets.at(i).id == e.set.id) {
                setCurrent(i + 1);
                return;
            }
        }
        openTemplate(e.set);
    }));
    m_subscriptions.push_back(bus.on<TemplateSaveOrChangeEvent>([this](const TemplateSaveOrChangeEvent& e) {
        for (int i = 0; i < m_sets.size(); ++i) {
            if (m_sets.at(i).id == e.setId) {
                // The set at i has its tab at i + 1. This flag decides whether closeTab removes
                // the tab at once or asks, and whether requestQuit warns of unsaved work.
                m_tabs[i + 1].isSaved = !e.changed;
                return;
            }
        }
    }));
    m_subscriptions.push_back(
            bus.on<ConfigChangeEvent>([this](const ConfigChangeEvent&) { refreshHomeLogo(); }));
    m_subscriptions.push_back(
            bus.on<TokenInvalidEvent>([this](const TokenInvalidEvent&) { onTokenInvalid(); }));
    m_subscriptions.push_back(
            bus.on<NewVendorConfigEvent>([this](const NewVendorConfigEvent&) { checkNewVersion(); }));
    m_subscriptions.push_back(bus.on<TemplateVersionsLowEvent>([this](const TemplateVersionsLowEvent& e) {
        AlertOptions options;
        // The warning leaves nothing to choose, so just the acknowledging button is shown.
        options.showLeftBottomButtons = false;
        options.rightButtonText = orv::tr("warnPrintKnow");
        options.barrierDismissible = true;
        // The editor names the warning by its key.
        showAlertDialog(this, orv::tr("titleHint"), orv::tr(e.message), options);
    }));
}

void MainPage::onTokenInvalid()
{
    AppState& app = Application::state();
    // Several requests can fail on the same expired token. The first event clears the user below,
    // so the following ones stop here and do not stack up dialogs.
    if (!app.user)
        return;
    app.user.reset();
    LoginManager::instance().logout();
    AlertOptions options;
    // The dialog may outlive the page, so the callback checks a guarded pointer before it asks for
    // the sign-in page.
    options.rightButtonCallBack = [self = QPointer<MainPage>(this)] {
        if (self)
            EventBusExt::getDefault().fire(ShowLoginEvent{});
    };
    showAlertDialog(this, orv::tr("tokenInvalidTitle"), orv::tr("tokenInvalid"), options);
}

void MainPage::checkNewVersion()
{
    // The stored configuration and the service's answer are both announced at start-up (and the stored
    // one again whenever the home tab asks an unreachable service): one background check per run.
    if (m_updateChecked || Application::hideMenus().contains(QStringLiteral("1-5")))
        return;
    // The flag is set only past the test above, so an event that arrives while "1-5" is hidden
    // does not use up the one check.
    m_updateChecked = true;
    (void)AppMethodChannel::upgrade(this, true);
}

void MainPage::reportAppUse()
{
    const QString version = Application::getVersion();
    std::optional<QString> deviceId = SpUtils::getValue(QLatin1String(SpUtils::kDeviceId));
    // The platform is asked only when no id is stored, and a successful answer is saved for later
    // runs. A failed query stores nothing, so the next run tries again.
    if (!deviceId) {
        deviceId = DeviceId::query();
        if (deviceId)
            SpUtils::saveValue(QLatin1String(SpUtils::kDeviceId), deviceId);
    }
    jLog(QStringLiteral("deviceId is ") + deviceId.value_or(QString()));
    const QString locale = SystemLocale::name();
    const qsizetype underscore = locale.lastIndexOf(QLatin1Char('_'));
    // "zh_CN" splits into "zh" and "CN", and "zh_Hans_CN" into "zh_Hans" and "CN". A name without
    // an underscore, such as "C", is sent as both language and region.
    const QString language = underscore >= 0 ? locale.left(underscore) : locale;
    const QString region = underscore >= 0 ? locale.mid(underscore + 1) : locale;
    try {
        StartupServices::current().trackAppUse(
                deviceId.value_or(QStringLiteral("UnknownDeviceId")), language, region, version);
    } catch (const std::exception& error) {
        // No application id on this platform: the report is skipped, the start goes on.
        jLog(QStringLiteral("app use not reported: ") + QString::fromUtf8(error.what()));
    }
}

void MainPage::onFirstInit()
{
    reportAppUse();
    Application::getConfig();
    // The window is looked up at the first show, when the page sits in its real top-level window;
    // in the constructor window() could still give the page itself.
    if (m_watchedWindow.isNull()) {
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // The constructor's refresh ran while the page was hidden and skipped the focus; this one
    // gives it to the page when home is current.
    refreshTabs();
}

void MainPage::retranslate()
{
    refreshHomeLogo();
}

void MainPage::refreshHomeLogo()
{
    const AppState& app = Application::state();
    QPixmap logo;
    const std::optional<QString> address = app.pConfig ? Application::homeLogo() : std::nullopt;
    // The local copy is used only while the configuration names a logo; a leftover file alone does
    // not show.
    if (address && app.localLogoFile)
        logo.load(*app.localLogoFile);
    // An empty pixmap is passed on too, which takes away the previous logo when there is no new
    // one.
    m_titleBar->setHomeLogo(logo);
    // Without a local copy yet the logo comes from its address.
    if (address && logo.isNull() && (address->startsWith(u"https://") || address->startsWith(u"http://"))) {
        // The loader is a child widget used only for its download, so it stays hidden and is
        // deleted when finished. After a failed load the title bar keeps what was set above.
        auto* loader = new CacheWebImage(*address, this);
        loader->hide();
        connect(loader, &CacheWebImage::finished, this, [this, loader] {
            if (loader->loaded())
                m_titleBar->setHomeLogo(QPixmap::fromImage(loader->image()));
            loader->deleteLater();
        });
    }
}

bool MainPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close) {
        // Ignoring the event keeps the window open; the program ends only through the quit action
        // once the question is answered with yes.
        event->ignore();
        requestQuit();
        return true;
    }
    // Being on the application, the filter sees the key before the focused widget does, so
    // Ctrl+Tab works here even where a child would use Tab itself.
    if (event->type() == QEvent::KeyPress && handleShortcut(static_cast<QKeyEvent*>(event)))
        return true;
    return JState::eventFilter(watched, event);
}

bool MainPage::handleShortcut(QKeyEvent* event)
{
    if (!GlobalConfig::keyboardShortcutsEnabled() || !isVisible())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    // Only while the keyboard is within this page, not in a dialog over it.
    if (focus == nullptr || (focus != this && !isAncestorOf(focus)))
        return false;
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+N passes through. Repeats from a held key
    // are ignored, or holding Ctrl+Tab would race through the tabs.
    if (event->modifiers() != Qt::ControlModifier || event->isAutoRepeat())
        return false;
    if (event->key() == Qt::Key_N) {
        changeTemplate(TemplateState::Create);
        return true;
    }
    if (event->key() == Qt::Key_Tab) {
        changeTemplate(TemplateState::Tab);
        return true;
    }
    return false;
}

} // namespace orv
