/*
 * Checks how dialogs and pushed pages open, close and hand back a value. Opening one returns a
 * DialogHandle whose result future finishes on closing, with the page's value or an invalid
 * QVariant; the window's list of layers, topmost last, shows what is still open. Results are read
 * right after the closing action, while the emptying of the layer list is awaited. Esc works only
 * once the top dialog's listener holds the keyboard, so tests call waitForListener before
 * pressEscape.
 */
#include "shell/alert_dialog.h"
#include "shell/common_dialog.h"
#include "shell/listener_keyboard_key.h"
#include "shell/navigator.h"
#include "shell/page_dialog.h"
#include "shell/router.h"
#include "shell/shell_fixture.h"

#include <QLabel>

namespace orv {
namespace {

using test::click;
using test::findVisible;
using test::ShellWindow;
using test::waitFor;

// Waits until the topmost dialog's Esc listener holds the keyboard, as a user waits for it to open.
bool waitForListener(const ShellWindow& shell)
{
    // The layers are read again on every poll, because the topmost one can change while waiting. A
    // dialog opened without a listener has nothing to find, so the wait then runs out and returns
    // false.
    return waitFor([&] {
        const auto layers = shell.layers();
        if (layers.isEmpty())
            return false;
        const auto* listener = layers.last()->findChild<ListenerKeyboardKey*>();
        return listener != nullptr && listener->isAttached();
    });
}

// The two handlers run at different moments: the left one while the dialog is still open, the
// right one after it has gone. Code in a right handler can therefore open another dialog without
// stacking it on this one.
TEST(AlertDialogTest, ButtonsRunTheirHandlersOnEitherSideOfClosing)
{
    ShellWindow shell;
    std::vector<std::string> order;
    // Both flags start at the opposite of what is expected, so a handler that did not run also
    // fails the check.
    bool openDuringLeft = false;
    bool openDuringRight = true;
    AlertOptions options;
    options.leftButtonCallBack = [&] {
        order.push_back("left");
        openDuringLeft = !shell.layers().isEmpty();
    };
    options.rightButtonCallBack = [&] {
        order.push_back("right");
        openDuringRight = !shell.layers().isEmpty();
    };
    // The same options serve both dialogs below, so the recorded order covers one press of each
    // button.
    DialogHandle first =
            showAlertDialog(&shell.window, QStringLiteral("Tips"), QStringLiteral("Sure?"), options);
    // Cancel on the left, Sure on the right, by default.
    auto* left = findVisible<QPushButton>(&shell.window, QStringLiteral("alertLeftButton"));
    auto* right = findVisible<QPushButton>(&shell.window, QStringLiteral("alertRightButton"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(right->text(), QStringLiteral("Sure"));
    // A button's own x is relative to its parent, so both positions are mapped to the window
    // before they are compared.
    EXPECT_LT(left->mapTo(&shell.window, QPoint()).x(), right->mapTo(&shell.window, QPoint()).x());
    EXPECT_TRUE(right->property("preferred").toBool());
    EXPECT_FALSE(left->property("preferred").toBool());
    click(left);
    EXPECT_TRUE(first.result.isFinished());
    EXPECT_TRUE(openDuringLeft);

    showAlertDialog(&shell.window, QStringLiteral("Tips"), QStringLiteral("Sure?"), options);
    click(findVisible<QPushButton>(&shell.window, QStringLiteral("alertRightButton")));
    // False means that the layer list was already empty when the right handler ran.
    EXPECT_FALSE(openDuringRight);
    EXPECT_EQ(order, (std::vector<std::string>{"left", "right"}));
    EXPECT_TRUE(waitFor([&] { return shell.layers().isEmpty(); }));
}

TEST(AlertDialogTest, OptionsChangeButtonsAndClosing)
{
    ShellWindow shell;
    AlertOptions stay;
    // Buttons now run their handler without closing, so two presses count 2 and the result stays
    // open.
    stay.autoPopAfterClickButton = false;
    // Moves the preferred mark from the right button, its default, to the left one.
    stay.selectRightButton = false;
    int presses = 0;
    stay.rightButtonCallBack = [&] { ++presses; };
    DialogHandle handle = showAlertDialog(&shell.window, QStringLiteral("T"), QStringLiteral("m"), stay);
    auto* left = findVisible<QPushButton>(&shell.window, QStringLiteral("alertLeftButton"));
    EXPECT_TRUE(left->property("preferred").toBool());
    click(findVisible<QPushButton>(&shell.window, QStringLiteral("alertRightButton")));
    click(findVisible<QPushButton>(&shell.window, QStringLiteral("alertRightButton")));
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(handle.result.isFinished());
    // The close icon still closes it.
    click(findVisible(&shell.window, QStringLiteral("alertClose")));
    EXPECT_TRUE(handle.result.isFinished());

    AlertOptions bare;
    // Without buttons, Esc is still a way out, and it is what closes this dialog.
    bare.showBottomButtons = false;
    showAlertDialog(&shell.window, QStringLiteral("T"), QStringLiteral("m"), bare);
    EXPECT_EQ(findVisible(&shell.window, QStringLiteral("alertLeftButton")), nullptr);
    EXPECT_EQ(findVisible(&shell.window, QStringLiteral("alertRightButton")), nullptr);
    ASSERT_TRUE(waitForListener(shell));
    test::pressEscape();
    EXPECT_TRUE(waitFor([&] { return shell.layers().isEmpty(); }));
}

TEST(AlertDialogTest, EscapeWaitsForTheListenerAndClosesOnlyTheTopDialog)
{
    ShellWindow shell;
    DialogHandle lower = showAlertDialog(&shell.window, QStringLiteral("lower"), QStringLiteral("m"));
    // Pressed at once, before the dialog took the keyboard: nothing happens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The key was not stored either: one dialog is still open, and only a press after the listener
    // has attached closes it.
    EXPECT_EQ(shell.layers().size(), 1);
    ASSERT_TRUE(waitForListener(shell));

    DialogHandle upper = showAlertDialog(&shell.window, QStringLiteral("upper"), QStringLiteral("m"));
    // The lower dialog's listener was attached already, so the helper has to look at the topmost
    // layer; otherwise it would return too early.
    ASSERT_TRUE(waitForListener(shell));
    test::pressEscape();
    EXPECT_TRUE(upper.result.isFinished());
    EXPECT_FALSE(lower.result.isFinished());
    // After the upper dialog closes, the lower one has to be topmost and hold the keyboard again
    // before the next Esc.
    ASSERT_TRUE(waitForListener(shell));
    test::pressEscape();
    EXPECT_TRUE(lower.result.isFinished());
}

// A page that also implements DialogCloseHandler is asked when the user clicks the close icon,
// instead of the dialog closing by itself.
class ClosingPage : public QLabel, public DialogCloseHandler
{
public:
    // Only counts the request. The dialog stays open until someone calls closeDialog.
    void onDialogCloseRequested() override { ++closeRequests; }

    int closeRequests = 0;
};

TEST(PageDialogTest, ReturnsThePageValueAndReadsItsRoute)
{
    ShellWindow shell;
    auto* page = new QLabel(QStringLiteral("page"));
    PageDialogOptions options;
    // The name and arguments travel with the dialog; the page reads them through Router by passing
    // itself, as the checks below do with setId 7.
    options.routeName = QStringLiteral("/print");
    options.routeArguments = {{QStringLiteral("setId"), 7}};
    DialogHandle handle = showPageDialog(&shell.window, QStringLiteral("Print"), page, options);
    EXPECT_EQ(findVisible<QLabel>(&shell.window, QStringLiteral("pageDialogTitle"))->text(),
              QStringLiteral("Print"));
    EXPECT_EQ(Router::arguments(page).value(QStringLiteral("setId")).toInt(), 7);
    EXPECT_EQ(Router::routeName(page), QStringLiteral("/print"));
    // Takes the page and not the handle: code inside a page can close its surrounding dialog
    // without knowing who opened it. The return value tells whether one was closed.
    ASSERT_TRUE(closeDialog(page, QStringLiteral("done")));
    ASSERT_TRUE(handle.result.isFinished());
    // result() on an unfinished future blocks, which is why the check before it is fatal.
    EXPECT_EQ(handle.result.result().toString(), QStringLiteral("done"));
}

TEST(PageDialogTest, WithoutListenerEscapeIsIgnoredAndThePageDecidesOnItsCloseIcon)
{
    ShellWindow shell;
    auto* page = new ClosingPage;
    PageDialogOptions options;
    options.listener = false;
    DialogHandle handle = showPageDialog(&shell.window, QStringLiteral("Sheet"), page, options);
    // Waits 50 ms beyond the delay after which a listener takes the keyboard. An Esc sent earlier
    // would be ignored even with a listener and would prove nothing.
    QTest::qWait(ListenerKeyboardKey::kFocusDelayMs + 50);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(handle.result.isFinished());
    click(findVisible(&shell.window, QStringLiteral("pageDialogClose")));
    EXPECT_EQ(page->closeRequests, 1);
    EXPECT_FALSE(handle.result.isFinished());
    // The page's own decision to close, made after the icon only produced a request.
    closeDialog(page);
    EXPECT_TRUE(handle.result.isFinished());
}

TEST(PageDialogTest, EscapeClosesWithNoValue)
{
    ShellWindow shell;
    DialogHandle handle = showPageDialog(&shell.window, QStringLiteral("Login"), new QLabel);
    ASSERT_TRUE(waitForListener(shell));
    test::pressEscape();
    ASSERT_TRUE(handle.result.isFinished());
    // An invalid value tells a dismissed dialog from one whose page returned something.
    EXPECT_FALSE(handle.result.result().isValid());
}

TEST(CommonDialogTest, CancelClosesAndSureConfirms)
{
    ShellWindow shell;
    int confirmed = 0;
    // Declared before the call because the handler captures it by reference. By the time the
    // button is clicked, the assignment has put the real handle in it.
    DialogHandle handle;
    handle = showCommonDialog(&shell.window, QStringLiteral("确定要删除吗？"), [&] {
        handle.close();
        ++confirmed;
    });
    click(findVisible(&shell.window, QStringLiteral("commonDialogSure")));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(handle.result.isFinished());
    DialogHandle second = showCommonDialog(&shell.window, QStringLiteral("?"), [&] { ++confirmed; });
    click(findVisible(&shell.window, QStringLiteral("commonDialogCancel")));
    // Still 1 from the first dialog: cancelling closes without running the handler.
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(second.result.isFinished());
}

TEST(NavigatorTest, NamedPagesStackOverTheWholeWindowAndPopWithAValue)
{
    ShellWindow shell;
    // pushNamed looks names up in this router and gets the page from the registered function.
    GlobalRouters::appRouter().add(QString::fromLatin1(GlobalRouters::kCountryList),
                                   [] { return new QLabel(QStringLiteral("countries")); });
    // An unknown name opens nothing and yields a handle without a layer, so callers can test for
    // null.
    EXPECT_EQ(Navigator::pushNamed(&shell.window, QStringLiteral("/no/such/page")).layer, nullptr);
    DialogHandle list = Navigator::pushNamed(&shell.window,
                                             QString::fromLatin1(GlobalRouters::kCountryList),
                                             {{QStringLiteral("selected"), QStringLiteral("CN")}});
    ASSERT_NE(list.layer, nullptr);
    QWidget* pushed = list.layer->panel();
    // Unlike a framed dialog, a pushed page covers the window from edge to edge.
    EXPECT_EQ(pushed->geometry(), shell.window.rect());
    EXPECT_EQ(Router::arguments(pushed).value(QStringLiteral("selected")).toString(), QStringLiteral("CN"));
    EXPECT_EQ(Router::routeName(pushed), QString::fromLatin1(GlobalRouters::kCountryList));
    // Returns true when a page was closed, and the value arrives in that page's result.
    EXPECT_TRUE(Navigator::maybePop(pushed, QStringLiteral("China")));
    ASSERT_TRUE(list.result.isFinished());
    EXPECT_EQ(list.result.result().toString(), QStringLiteral("China"));
    // The window itself is not a pushed page, so there is nothing to pop and the call returns
    // false.
    EXPECT_FALSE(Navigator::maybePop(&shell.window));
}

} // namespace
} // namespace orv
