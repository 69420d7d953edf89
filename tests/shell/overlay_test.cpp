/*
 * Exercises what the shell lays over or inside a window: toasts, the counted loading overlay, the
 * page base class and a collapsible section. Apart from the late-reply test, each test starts with
 * a ShellWindow, which registers itself as the main window, so calls given no window or a null one
 * land on it. Widgets are then looked up by object name and judged by whether they are visible.
 * Changes that need the event loop are awaited with waitFor, while the rest are checked right
 * after the call.
 */
#include "shell/custom_hidden_widget.h"
#include "shell/j_state.h"
#include "shell/overlay_service.h"
#include "shell/shell_fixture.h"
#include "shell/translations.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include <stdexcept>

namespace orv {
namespace {

using test::findVisible;
using test::ShellWindow;
using test::waitFor;

// Labels that still exist but are hidden are left out, so a toast on its way to deletion does not
// count as shown.
QStringList visibleToasts(const QWidget& window)
{
    QStringList texts;
    for (auto* label : window.findChildren<QLabel*>(QStringLiteral("toastText"))) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts;
}

TEST(ToastTest, OneToastAtATimeForThreeSeconds)
{
    ShellWindow shell;
    // An empty text puts up no toast at all, not an empty box.
    toast(&shell.window, QString(), kToastSuccess);
    EXPECT_TRUE(visibleToasts(shell.window).isEmpty());

    toast(&shell.window, QStringLiteral("first"), kToastInfo);
    // The null window falls back to the main window. The list must become exactly {"second"}, so
    // the new toast has to replace "first" rather than stack below it.
    toast(nullptr, QStringLiteral("second"), kToastError);
    EXPECT_TRUE(
            waitFor([&] { return visibleToasts(shell.window) == QStringList{QStringLiteral("second")}; }));
    auto* shown = findVisible(&shell.window, QStringLiteral("toast"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("level").toInt(), kToastError);
    // At the top, nearly as wide as the window.
    EXPECT_LT(shown->y(), 100);
    EXPECT_GT(shown->width(), shell.window.width() - 50);
    // Half a second before the end the toast must still be there. The wait after that allows 2000
    // ms for the remaining 500 or so, which leaves room for a slow event loop.
    QTest::qWait(kToastDurationMs - 500);
    EXPECT_EQ(visibleToasts(shell.window), QStringList{QStringLiteral("second")});
    EXPECT_TRUE(waitFor([&] { return visibleToasts(shell.window).isEmpty(); }, 2000));
}

TEST(LoadingTest, ShowAndHidePairAndSurviveAnException)
{
    ShellWindow shell;
    // The default message comes from the translation tables, so the locale is fixed before the
    // overlay is shown.
    Translations::instance().setLocale(QStringLiteral("en"));
    showLoading();
    auto* message = findVisible<QLabel>(&shell.window, QStringLiteral("loadingMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Loading...."));
    // Calls with and without a window share one count: it goes 1, 2, then 1 after the first hide,
    // where the overlay stays, and 0 after the second, where it goes.
    showLoading(&shell.window, QStringLiteral("Uploading"));
    hideLoading();
    EXPECT_NE(findVisible(&shell.window, QStringLiteral("loadingOverlay")), nullptr);
    hideLoading();
    EXPECT_EQ(findVisible(&shell.window, QStringLiteral("loadingOverlay")), nullptr);
    // A surplus hide must leave the depth at 0. At -1 the next show would only bring it back to 0.
    hideLoading();
    EXPECT_EQ(OverlayService::loadingDepth(), 0);

    try {
        // The guard's destructor runs while the exception unwinds the block, so the overlay is
        // already gone once the handler is reached.
        LoadingGuard guard(&shell.window);
        EXPECT_NE(findVisible(&shell.window, QStringLiteral("loadingOverlay")), nullptr);
        throw std::runtime_error("request failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(findVisible(&shell.window, QStringLiteral("loadingOverlay")), nullptr);
    EXPECT_EQ(OverlayService::loadingDepth(), 0);
}

// The overlay holds the keyboard back as well as the mouse: shortcuts and typing do nothing under it.
TEST(LoadingTest, TheOverlayBlocksKeysAndShortcuts)
{
    ShellWindow shell;
    auto* field = new QLineEdit(&shell.window);
    field->show();
    int opened = 0;
    auto* newSet = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &shell.window);
    QObject::connect(newSet, &QShortcut::activated, [&opened] { ++opened; });
    QApplication::setActiveWindow(&shell.window);
    // A shortcut with the default context fires only in the active window. Without this wait, a
    // count of 0 under the overlay would prove nothing.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &shell.window; }));
    field->setFocus();

    showLoading(&shell.window);
    // The key events are sent straight to the field, so taking the focus away from it would not be
    // enough to hold them back.
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(field->text(), QString());

    hideLoading(&shell.window);
    // The same keys now get through, which shows that the overlay stopped them before and not a
    // faulty setup.
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

// Counts the calls of the two hooks, so that a test can tell how often the base class runs each of
// them.
class CountingPage : public JState
{
public:
    int firstInits = 0;
    int retranslations = 0;

protected:
    void onFirstInit() override { ++firstInits; }

    void retranslate() override { ++retranslations; }
};

TEST(JStateTest, FirstInitRunsOnceWhateverHappensAfter)
{
    ShellWindow shell;
    auto* page = new CountingPage;
    page->setParent(&shell.window);
    // The flag stays true until the page is first shown, and is false for good afterwards.
    EXPECT_TRUE(page->firstInit());
    page->show();
    page->hide();
    page->show();
    Translations::instance().setLocale(QStringLiteral("zh"));
    Translations::instance().setLocale(QStringLiteral("en"));
    EXPECT_EQ(page->firstInits, 1);
    // One call for each of the two locale changes; showing the page three steps earlier added
    // none.
    EXPECT_EQ(page->retranslations, 2);
    EXPECT_FALSE(page->firstInit());
}

TEST(JStateTest, AReplyAfterThePageWentChangesNothing)
{
    auto* page = new CountingPage;
    int changes = 0;
    // The wrapped callback is a separate object that may outlive the page. While the page lives,
    // reply(2) brings changes to 2; after the delete, reply(5) must leave it at 2, not 7.
    const std::function<void(int)> reply = page->guarded<int>([&](int value) { changes += value; });
    reply(2);
    EXPECT_EQ(changes, 2);
    delete page;
    testing::internal::CaptureStdout();
    reply(5);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(changes, 2);
    EXPECT_NE(output.find("unmounted, ignore setState call"), std::string::npos);
}

TEST(CustomHiddenWidgetTest, TheArrowReportsTheOppositeAndTheOwnerDecides)
{
    ShellWindow shell;
    auto* content = new QLabel(QStringLiteral("advanced"));
    auto* section =
            new CustomHiddenWidget(QStringLiteral("Advanced settings"), content, false, &shell.window);
    // The section itself must be shown first, since content inside a hidden parent is never
    // visible and the next check would pass for nothing.
    section->show();
    EXPECT_FALSE(content->isVisible());
    std::vector<bool> reported;
    QObject::connect(section, &CustomHiddenWidget::expandedChanged, section, [&](bool value) {
        reported.push_back(value);
    });
    auto* arrow = section->findChild<QToolButton*>(QStringLiteral("hiddenWidgetArrow"));
    EXPECT_EQ(arrow->arrowType(), Qt::UpArrow);
    // The section is collapsed, so the click reports true, the state being asked for, and the
    // arrow keeps pointing up until setExpanded is called.
    test::click(arrow);
    EXPECT_EQ(reported, std::vector<bool>{true});
    // The section keeps no state: nothing opens until the owner says so.
    EXPECT_FALSE(content->isVisible());
    section->setExpanded(true);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(arrow->arrowType(), Qt::DownArrow);
}

} // namespace
} // namespace orv
