/*
 * Drives a complete MainPage in a shown window: tabs open, switch and close, new sets are limited,
 * events arrive and quitting is confirmed. The fixture gives each test fresh preferences, secrets
 * and application state and undoes them afterwards, as they are shared by the whole process. Tests
 * that fire events call drainBus before reading the outcome, and questions appear as modal layers
 * over the window. Index 0 is the home tab, so template tabs count from 1, while the lists of sets
 * and title-bar tabs count from 0. A newly opened set is unsaved until a save event names its id.
 */
#include "shell/main_page.h"

#include "cloud/cloud_events.h"
#include "shell/application.h"
#include "shell/global_config.h"
#include "shell/page_title.h"
#include "shell/shell_fixture.h"
#include "shell/title_bar.h"
#include "shell/translations.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QMainWindow>
#include <QToolButton>

namespace orv {
namespace {

using test::click;
using test::drainBus;
using test::findVisible;
using test::waitFor;

// The id is repeated in the last two arguments, so sets with different ids differ there as well.
TemplateSet makeSet(qint64 id, const QString& name)
{
    return TemplateSet::create(id, name, 400, 240, id, id);
}

// Owns the window and everything the page depends on. The helpers speak in template ids and page
// indexes, so tests need not convert between the two.
class MainPageTest : public ::testing::Test
{
protected:
    // The order matters: preferences, secrets, application state and locale are in place before
    // MainPage is created, so it starts from known values.
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // missing folder.
        ASSERT_TRUE(m_dir.isValid());
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_secrets));
        Application::resetForTests();
        Translations::instance().setLocale(QStringLiteral("en"));
        GlobalConfig::setKeyboardShortcutsEnabled(true);
        m_window.resize(1200, 800);
        m_page = new MainPage;
        // Replaces the real quit action with a counter; otherwise confirming the quit question
        // could end the test process.
        m_page->setQuitAction([this] { ++m_quits; });
        // The window takes ownership of the page, so the fixture does not delete it.
        m_window.setCentralWidget(m_page);
        OverlayService::setMainWindow(&m_window);
        m_window.show();
        // Key presses need a focused widget in an active window, so the window is exposed and
        // activated before any test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        drainBus();
    }

    // Takes the global pointer to m_window away before that member is destroyed, and clears what
    // tests may have changed: the signed-in user, the configuration and the shortcut switch.
    void TearDown() override
    {
        OverlayService::setMainWindow(nullptr);
        SpUtils::setSecretStore(nullptr);
        SpUtils::close();
        Application::resetForTests();
        GlobalConfig::setKeyboardShortcutsEnabled(true);
    }

    // Opens the sets in the given order, so the last one ends up current. They count as unsaved;
    // tests that want to close them without a question call markSaved first.
    void open(const QList<qint64>& ids)
    {
        for (const qint64 id : ids)
            m_page->openTemplate(makeSet(id, QStringLiteral("Set %1").arg(id)));
    }

    // Reads the page's static list, which follows the order of the tabs.
    [[nodiscard]] QList<qint64> openIds() const
    {
        QList<qint64> ids;
        for (const TemplateSet& set : MainPage::templateSetList())
            ids.append(set.id);
        return ids;
    }

    // Takes a page index, so 1 is the first template tab. The home tab (0) and indexes past the
    // end give null, because QList::value returns a default there.
    [[nodiscard]] PageTitle* tab(int index) const { return m_page->titleBar()->tabs().value(index - 1); }

    [[nodiscard]] QList<ModalLayer*> layers() const { return ModalLayer::openLayers(&m_window); }

    // False in the last field reports the set as saved. The bus is drained, so the new state holds
    // when this returns.
    void markSaved(qint64 id)
    {
        EventBusExt::getDefault().fire(TemplateSaveOrChangeEvent{{}, id, false});
        drainBus();
    }

    void pressCtrl(Qt::Key key)
    {
        // Moves the focus into the page first, because the key is sent to whichever widget has it,
        // and that could be one left over from an earlier click.
        m_page->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    }

    // Declared first and so destroyed last; the folder with the preferences file outlives the
    // window.
    QTemporaryDir m_dir;
    QHash<QString, QString> m_secrets;
    QMainWindow m_window;
    MainPage* m_page = nullptr;
    int m_quits = 0;
};

TEST_F(MainPageTest, OpensSwitchesAndShowsTheCurrentTabsPage)
{
    // The home tab is counted too, so a page without templates has one tab.
    EXPECT_EQ(m_page->tabCount(), 1);
    EXPECT_NE(findVisible(&m_window, QStringLiteral("homePage")), nullptr);
    open({1, 2});
    EXPECT_EQ(m_page->currentIndex(), 2);
    EXPECT_EQ(openIds(), (QList<qint64>{1, 2}));
    EXPECT_TRUE(MainPage::isOpen(2));
    EXPECT_EQ(MainPage::getTemplate(1)->name, QStringLiteral("Set 1"));
    EXPECT_TRUE(tab(2)->isSelected());
    // No separator next to the current tab; one between the home tab and tab 1.
    EXPECT_TRUE(tab(1)->hasLeftSeparator());
    EXPECT_FALSE(tab(2)->hasLeftSeparator());
    auto* shown = findVisible(&m_window, QStringLiteral("templatePage"));
    ASSERT_NE(shown, nullptr);
    // Identifies the visible page by its set, since all template pages share one object name.
    EXPECT_EQ(shown->property("templateSetId").toLongLong(), 2);

    QList<qint64> refreshed;
    auto subscription = EventBusExt::getDefault().on<RefreshTemplateEvent>(
            [&](const RefreshTemplateEvent& e) { refreshed.append(e.setId); });
    click(tab(1));
    drainBus();
    EXPECT_EQ(m_page->currentIndex(), 1);
    EXPECT_EQ(findVisible(&m_window, QStringLiteral("templatePage"))->property("templateSetId").toLongLong(),
              1);
    // Every tab page stays alive while hidden.
    EXPECT_NE(m_page->tabPage(2), nullptr);
    click(findVisible(&m_window, QStringLiteral("homeTab")));
    drainBus();
    EXPECT_EQ(m_page->currentIndex(), 0);
    // Switching to set 1 asked for one refresh of that set; going to the home tab added none.
    EXPECT_EQ(refreshed, QList<qint64>{1});
}

TEST_F(MainPageTest, ClosingFollowsTheIndexRules)
{
    // The two positions are page indexes from 1, whereas the list holds the ids that remain.
    struct Case
    {
        const char* name;
        int current;
        int closed;
        QList<qint64> left;
        int currentAfter;
    };

    // Each case gives the index that is current afterwards. Closing tab 2 of {1, 2, 3} keeps index
    // 2, which now shows set 3. Closing tab 1 while tab 3 is current ends on index 1, set 2, and
    // does not follow set 3 to its new place. Without templates, the home tab at 0 remains.
    const Case cases[] = {
            {"last of three, current", 3, 3, {1, 2}, 2},
            {"middle of three", 2, 2, {1, 3}, 2},
            {"first while the last is current", 3, 1, {2, 3}, 1},
            {"only tab", 1, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. The last set is marked saved first, because closing
        // an unsaved one would open a question instead.
        while (m_page->tabCount() > 1) {
            markSaved(openIds().last());
            m_page->closeTab(m_page->tabCount() - 1);
        }
        // An empty remainder stands for the case with a single tab; the others start with three.
        open(c.left.isEmpty() ? QList<qint64>{1} : QList<qint64>{1, 2, 3});
        for (const qint64 id : openIds())
            markSaved(id);
        // Opening leaves the last tab current, so the case's own starting tab is chosen
        // explicitly.
        m_page->clickTab(c.current);
        click(tab(c.closed)->findChild<QWidget*>(QStringLiteral("tabClose")));
        EXPECT_TRUE(layers().isEmpty());
        EXPECT_EQ(openIds(), c.left);
        EXPECT_EQ(m_page->currentIndex(), c.currentAfter);
        // The title bar must shrink together with the list of sets.
        EXPECT_EQ(m_page->titleBar()->tabs().size(), c.left.size());
    }
}

TEST_F(MainPageTest, AnUnsavedTabAsksFirstAndShowsItselfWhenNotCurrent)
{
    open({1, 2});
    // A tab never changed since it opened is unsaved too.
    click(tab(1)->findChild<QWidget*>(QStringLiteral("tabClose")));
    // The tab to be closed is brought to the front at once, so that the user sees what the
    // question is about. The question itself comes a moment later, hence the wait.
    EXPECT_EQ(m_page->currentIndex(), 1);
    EXPECT_TRUE(layers().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !layers().isEmpty(); }, 1000));
    EXPECT_EQ(findVisible<QLabel>(&m_window, QStringLiteral("alertMessage"))->text(),
              QStringLiteral("Exiting directly will cause the modification content to be lost"));
    // "Cancel" is the preferred answer and keeps the tab.
    auto* cancel = findVisible<QPushButton>(&m_window, QStringLiteral("alertLeftButton"));
    EXPECT_TRUE(cancel->property("preferred").toBool());
    click(cancel);
    ASSERT_TRUE(waitFor([&] { return layers().isEmpty(); }));
    EXPECT_EQ(openIds(), (QList<qint64>{1, 2}));
    EXPECT_EQ(m_page->currentIndex(), 1);

    click(tab(1)->findChild<QWidget*>(QStringLiteral("tabClose")));
    // Tab 1 is already current this time, so the question is there as soon as the click returns.
    ASSERT_FALSE(layers().isEmpty());
    click(findVisible(&m_window, QStringLiteral("alertRightButton")));
    ASSERT_TRUE(waitFor([&] { return openIds() == QList<qint64>{2}; }));
    // Set 2 has moved from index 2 to index 1 and is the one shown.
    EXPECT_EQ(m_page->currentIndex(), 1);

    // Closing by the close icon keeps the tab.
    click(tab(1)->findChild<QWidget*>(QStringLiteral("tabClose")));
    click(findVisible(&m_window, QStringLiteral("alertClose")));
    ASSERT_TRUE(waitFor([&] { return layers().isEmpty(); }));
    EXPECT_EQ(openIds(), QList<qint64>{2});
}

TEST_F(MainPageTest, EventsOpenSelectAndCloseTabs)
{
    EventBus& bus = EventBusExt::getDefault();
    // Both events end in a new tab: one brings an existing set to edit, the other a newly created
    // one.
    bus.fire(TemplateEditEvent{{}, makeSet(7, QStringLiteral("Price tag"))});
    bus.fire(CreateTemplatePageEvent{{}, makeSet(8, QStringLiteral("New"))});
    drainBus();
    EXPECT_EQ(openIds(), (QList<qint64>{7, 8}));
    EXPECT_EQ(tab(1)->title(), QStringLiteral("Price tag"));
    // Editing an open set selects its tab instead of opening a second one.
    bus.fire(TemplateEditEvent{{}, makeSet(7, QStringLiteral("Price tag"))});
    drainBus();
    EXPECT_EQ(openIds(), (QList<qint64>{7, 8}));
    EXPECT_EQ(m_page->currentIndex(), 1);

    bus.fire(TemplateSaveOrChangeEvent{{}, 7, false});
    // No tab holds set 99, so this event must change nothing; set 8 stays unsaved.
    bus.fire(TemplateSaveOrChangeEvent{{}, 99, false});
    drainBus();
    EXPECT_TRUE(m_page->isSaved(1));
    EXPECT_FALSE(m_page->isSaved(2));
    bus.fire(ExitEditTemplate{});
    drainBus();
    // The current tab, set 7, was closed. It had been saved, so no question held it back.
    EXPECT_EQ(openIds(), QList<qint64>{8});

    // Nobody signed in: an expired login shows nothing.
    bus.fire(TokenInvalidEvent{});
    drainBus();
    EXPECT_TRUE(layers().isEmpty());
}

TEST_F(MainPageTest, AnExpiredLoginSignsOutAndSays)
{
    UserModel user;
    user.username = QStringLiteral("someone@example.com");
    // Expiry is announced only to a signed-in user, so one is put into the shared state first.
    Application::state().user = user;
    EventBusExt::getDefault().fire(TokenInvalidEvent{});
    drainBus();
    // The user is removed as well as informed; the state must not keep a login that no longer
    // works.
    EXPECT_FALSE(Application::state().user.has_value());
    ASSERT_FALSE(layers().isEmpty());
    EXPECT_EQ(findVisible<QLabel>(&m_window, QStringLiteral("alertTitle"))->text(),
              QStringLiteral("Login expired"));
}

// However narrow the window, five tabs leave "+" whole and clickable beside them.
TEST_F(MainPageTest, PlusStaysInSightWithFiveTabs)
{
    open({1, 2, 3, 4, 5});
    for (const int width : {1366, 1024, 900}) {
        SCOPED_TRACE(width);
        m_window.resize(width, 768);
        // Lets the resize reach the layouts; the positions measured below would otherwise belong
        // to the previous width.
        QCoreApplication::processEvents();
        auto* add = findVisible(&m_window, QStringLiteral("addTemplate"));
        ASSERT_NE(add, nullptr);
        // The scroll area is three parents above the button. If the nesting changes, the cast
        // gives null and the check after it stops the test.
        auto* scroll =
                qobject_cast<QAbstractScrollArea*>(add->parentWidget()->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        // The button's place in viewport coordinates. It must lie wholly inside; a button scrolled
        // partly out of view fails.
        const QRect shown(add->mapTo(scroll->viewport(), QPoint(0, 0)), add->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                << shown.x() << "," << shown.width() << " in " << scroll->viewport()->width();
        const QList<QWidget*> tabs = m_window.findChildren<QWidget*>(QStringLiteral("templateTab"));
        ASSERT_EQ(tabs.size(), 5);
        // Tabs give way to make room for the button, but not below 90 pixels.
        EXPECT_GE(tabs.first()->width(), 90);
    }
    m_window.resize(1366, 768);
    click(findVisible(&m_window, QStringLiteral("addTemplate")));
    auto* toastText = findVisible<QLabel>(&m_window, QStringLiteral("toastText"));
    ASSERT_NE(toastText, nullptr);
    // With five sets open, the button explains the limit instead of opening the create page.
    EXPECT_EQ(toastText->text(), QStringLiteral("Open window limit exceeded"));
}

TEST_F(MainPageTest, TheNewTemplatePathsStopAtFiveOpenSets)
{
    open({1, 2, 3, 4});
    click(findVisible(&m_window, QStringLiteral("addTemplate")));
    ASSERT_EQ(layers().size(), 1);
    EXPECT_NE(findVisible(&m_window, QStringLiteral("createPage")), nullptr);
    // Leaves the create page without making a set, so four sets are still open for the next
    // attempt.
    layers().last()->close();
    // The placeholder page makes a set and opens it in a tab.
    click(findVisible(&m_window, QStringLiteral("addTemplate")));
    click(findVisible(&m_window, QStringLiteral("createConfirm")));
    drainBus();
    // Six tabs are the home tab and five sets, which is the limit.
    EXPECT_EQ(m_page->tabCount(), 6);
    ASSERT_TRUE(waitFor([&] { return layers().isEmpty(); }));

    click(findVisible(&m_window, QStringLiteral("addTemplate")));
    EXPECT_TRUE(layers().isEmpty());
    auto* toastText = findVisible<QLabel>(&m_window, QStringLiteral("toastText"));
    ASSERT_NE(toastText, nullptr);
    EXPECT_EQ(toastText->text(), QStringLiteral("Open window limit exceeded"));

    // The keyboard path is tried from the home tab; Ctrl+N has to respect the same limit as the
    // button.
    m_page->clickTab(0);
    pressCtrl(Qt::Key_N);
    EXPECT_TRUE(layers().isEmpty());
    EXPECT_EQ(m_page->tabCount(), 6);
}

TEST_F(MainPageTest, CtrlTabCyclesOnlyWhileShortcutsAreOn)
{
    pressCtrl(Qt::Key_Tab);
    // With only the home tab, the cycle has one stop and stays at 0.
    EXPECT_EQ(m_page->currentIndex(), 0);
    open({1, 2});
    // Opening two sets left index 2 current; starting from home makes the full round 0, 1, 2, 0
    // visible.
    m_page->clickTab(0);
    pressCtrl(Qt::Key_Tab);
    EXPECT_EQ(m_page->currentIndex(), 1);
    pressCtrl(Qt::Key_Tab);
    EXPECT_EQ(m_page->currentIndex(), 2);
    pressCtrl(Qt::Key_Tab);
    EXPECT_EQ(m_page->currentIndex(), 0);

    // Switches off Ctrl+N together with Ctrl+Tab: neither a tab change nor a create page may
    // follow.
    GlobalConfig::setKeyboardShortcutsEnabled(false);
    pressCtrl(Qt::Key_Tab);
    pressCtrl(Qt::Key_N);
    EXPECT_EQ(m_page->currentIndex(), 0);
    EXPECT_TRUE(layers().isEmpty());
}

TEST_F(MainPageTest, ClosingTheWindowAsksOnceAndQuitsOnlyOnSure)
{
    // The page turns the close request into a question, so the window stays visible until the user
    // answers.
    m_window.close();
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_TRUE(m_page->isQuitDialogShown());
    // A second request while the question is open is ignored.
    click(findVisible(&m_window, QStringLiteral("windowClose")));
    EXPECT_EQ(layers().size(), 1);
    EXPECT_EQ(findVisible<QLabel>(&m_window, QStringLiteral("alertMessage"))->text(),
              QStringLiteral("Do you really want to quit？"));
    click(findVisible(&m_window, QStringLiteral("alertLeftButton")));
    // Waits until the question is really gone, since a close request made while it still counts as
    // shown is ignored.
    ASSERT_TRUE(waitFor([&] { return !m_page->isQuitDialogShown(); }));
    EXPECT_EQ(m_quits, 0);

    // With an unsaved tab the one question says what is lost.
    open({1});
    m_window.close();
    EXPECT_TRUE(findVisible<QLabel>(&m_window, QStringLiteral("alertMessage"))
                        ->text()
                        .startsWith(QStringLiteral("Exiting directly will cause")));
    click(findVisible(&m_window, QStringLiteral("alertRightButton")));
    ASSERT_TRUE(waitFor([&] { return m_quits == 1; }));
    // Confirming calls only the quit action, which just counts here, so the window is still open.
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(MainPageTest, TheHomeTabShowsTheVendorsLogoOnceItIsOnDisk)
{
    auto* home = findVisible<QToolButton>(&m_window, QStringLiteral("homeTab"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text(), QStringLiteral("Orvelle"));
    // Without a vendor logo, the home tab shows a name and no icon.
    EXPECT_TRUE(home->icon().isNull());

    QImage logo(120, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString path = m_dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(path));
    // The configuration names a logo and localLogoFile points to its copy on disk. Both are set
    // before ConfigChangeEvent is fired, so they are in place when the page reacts to it.
    Application::state().pConfig =
            nlohmann::ordered_json{{"vendorId", "v1"}, {"homeLogo", "https://cdn.example/l.png"}};
    Application::state().localLogoFile = path;
    EventBusExt::getDefault().fire(ConfigChangeEvent{});
    drainBus();
    EXPECT_FALSE(home->icon().isNull());
    // The logo replaces the name; the two are not shown side by side.
    EXPECT_TRUE(home->text().isEmpty());
}

TEST_F(MainPageTest, ATooOldTemplateIsExplained)
{
    EventBusExt::getDefault().fire(TemplateVersionsLowEvent{{}, QStringLiteral("Please update")});
    drainBus();
    ASSERT_EQ(layers().size(), 1);
    // There is nothing to decide here, so the message has one button, and it is the right one.
    EXPECT_EQ(findVisible(&m_window, QStringLiteral("alertLeftButton")), nullptr);
    auto* gotIt = findVisible<QPushButton>(&m_window, QStringLiteral("alertRightButton"));
    EXPECT_EQ(gotIt->text(), QStringLiteral("Got it"));
    click(gotIt);
    EXPECT_TRUE(waitFor([&] { return layers().isEmpty(); }));

    // The editor sends the key; the user reads the text.
    EventBusExt::getDefault().fire(TemplateVersionsLowEvent{{}, QStringLiteral("toastVersionError")});
    drainBus();
    ASSERT_EQ(layers().size(), 1);
    auto* message = findVisible<QLabel>(&m_window, QStringLiteral("alertMessage"));
    ASSERT_NE(message, nullptr);
    // The event carried a translation key. The message must show the text behind it in the current
    // language, not the key.
    EXPECT_EQ(message->text(), QStringLiteral("This template was made with a newer version, please update"));
    click(findVisible<QPushButton>(&m_window, QStringLiteral("alertRightButton")));
    EXPECT_TRUE(waitFor([&] { return layers().isEmpty(); }));
}

} // namespace
} // namespace orv
