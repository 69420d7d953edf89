/*
 * Drives a Scrollbar laid over a real QScrollArea in a shown window with synthetic mouse and touch
 * input. Input goes to the bar, and the effect is read back from the area's own vertical
 * QScrollBar, which holds the scroll position; in the other direction, setting that value moves
 * the thumb. Fading, paging and colour changes take time, so those results are polled with
 * qWaitFor. Tests that use the pointer first wait for full opacity, because a faded-out bar lets
 * mouse events through to what lies below it.
 */
#include "kit/scrollbar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orv::kit {
namespace {

// A 180 x 200 view over 400 px of content: track 200, thumb 100, scrollable extent 200. The view sits
// at a fixed place in a larger window.
struct ScrollFixture
{
    // The content height decides the case: 400 scrolls, 150 fits into the 200 of the view, and
    // 2000 forces the shortest thumb. The bar is created before the window is shown, so its first
    // appearance happens while a test is watching.
    explicit ScrollFixture(int contentHeight = 400)
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 300);
        area = new QScrollArea(window.get());
        area->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->setFixedSize(180, contentHeight);
        area->setWidget(content);
        area->setGeometry(0, 0, 180, 200);
        bar = new Scrollbar(area, Qt::Vertical, 4.0, 32.0, false);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    [[nodiscard]] QScrollBar* position() const { return area->verticalScrollBar(); }

    // A point of the bar's strip at height y of the view.
    [[nodiscard]] QPoint onBar(int y) const { return {2, y - bar->y()}; }

    // Owns everything: the area is its child, the content belongs to the area, and the raw
    // pointers below are valid only while the window lives.
    std::unique_ptr<QWidget> window;
    QScrollArea* area = nullptr;
    Scrollbar* bar = nullptr;
};

TEST(ScrollbarTest, ScrollableListShowsItsBarThenFadesOut)
{
    ScrollFixture fixture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 1.0; }, 1000));
    EXPECT_FALSE(fixture.bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 0.0; }, 3000));
    EXPECT_TRUE(fixture.bar->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A new window size shows it again, as when it first appeared.
    fixture.window->resize(320, 320);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() > 0.0; }, 1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 0.0; }, 3000));

    // Scrolling brings it back at once.
    fixture.position()->setValue(40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() > 0.0; }, 1000));
    // 40 of 200 scrolled over a free track of 100 puts the thumb at 20.
    EXPECT_DOUBLE_EQ(fixture.bar->painter().thumbOffset(), 20);
}

TEST(ScrollbarTest, ListThatFitsShowsNothing)
{
    ScrollFixture fixture(150);
    // Nothing can be polled for when nothing should happen, so a fixed wait gives a wrongly shown
    // bar time to appear.
    QTest::qWait(350);
    EXPECT_EQ(fixture.bar->opacity(), 0.0);
    EXPECT_TRUE(fixture.bar->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(ScrollbarTest, DraggingTheThumbScrollsAndStopsAtTheEnds)
{
    ScrollFixture fixture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 1.0; }, 1000));
    EXPECT_EQ(fixture.bar->currentThumbColor().rgba(), 0xCC5E5E5Eu);

    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.onBar(50));
    EXPECT_TRUE(fixture.bar->pressed());
    // The pointer moved 10 along the track, which is 10 * 200 / 100 = 20 of scrolling.
    QTest::mouseMove(fixture.bar, fixture.onBar(60));
    EXPECT_EQ(fixture.position()->value(), 20);
    // Far outside the bar the drag goes on, and the position is held to the range 0 to 200.
    QTest::mouseMove(fixture.bar, fixture.onBar(400));
    EXPECT_EQ(fixture.position()->value(), 200);
    QTest::mouseMove(fixture.bar, fixture.onBar(-300));
    EXPECT_EQ(fixture.position()->value(), 0);
    ASSERT_TRUE(
            QTest::qWaitFor([&] { return fixture.bar->currentThumbColor().rgba() == 0xCC757575u; }, 1000));
    // The release also lands outside the bar and must still end the drag.
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, fixture.onBar(-300));
    EXPECT_FALSE(fixture.bar->pressed());
}

TEST(ScrollbarTest, ClickOnTheTrackPagesByEightTenths)
{
    ScrollFixture fixture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 1.0; }, 1000));
    // The thumb covers 0 to 100, so 150 is on the track below it, and a page is 0.8 * 200 = 160.
    // The thumb then covers 80 to 180, which leaves 190 as track for the next click.
    QTest::mouseClick(fixture.bar, Qt::LeftButton, {}, fixture.onBar(150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.position()->value() == 160; }, 1000));
    // The next page would pass the end, so it stops there.
    QTest::mouseClick(fixture.bar, Qt::LeftButton, {}, fixture.onBar(190));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.position()->value() == 200; }, 1000));
    // At the end the thumb covers 100 to 200, so 10 is above it and pages back: 200 - 160 = 40.
    QTest::mouseClick(fixture.bar, Qt::LeftButton, {}, fixture.onBar(10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.position()->value() == 40; }, 1000));
}

TEST(ScrollbarTest, ATouchStartsADragNearTheThumbWhereAMousePages)
{
    // A long list: the thumb is its shortest, 32 high, so the 48-high touch square reaches 8 past it.
    ScrollFixture fixture(2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 1.0; }, 1000));
    // The thumb covers 0 to 32 and the touch square, centred on 16, ends at 40, so 38 is off the
    // thumb but inside the square.
    const QPoint nearThumb = fixture.onBar(38);

    // Static, so the touch device is registered once for the process.
    static QPointingDevice* const screen = QTest::createTouchDevice();
    const QPoint inWindow = fixture.bar->mapTo(fixture.window.get(), nearThumb);
    // Touch points are given in the window's coordinates. Each statement sends its event when the
    // temporary sequence is destroyed at its end, so the state can be checked right after it.
    QTest::touchEvent(fixture.window.get(), screen).press(0, inWindow);
    EXPECT_TRUE(fixture.bar->pressed());
    QTest::touchEvent(fixture.window.get(), screen).move(0, inWindow + QPoint(0, 10));
    EXPECT_GT(fixture.position()->value(), 0);
    QTest::touchEvent(fixture.window.get(), screen).release(0, inWindow + QPoint(0, 10));
    EXPECT_FALSE(fixture.bar->pressed());

    fixture.position()->setValue(0);
    // The painter has to have caught up with the reset position, or the mouse press could meet the
    // thumb where the touch drag left it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->painter().thumbOffset() == 0; }, 1000));
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, nearThumb);
    EXPECT_FALSE(fixture.bar->pressed());
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, nearThumb);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.position()->value() == 160; }, 1000)) << "a mouse pages";
}

TEST(ScrollbarTest, HoveringTheThumbChangesItsColour)
{
    ScrollFixture fixture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.bar->opacity() == 1.0; }, 1000));
    // The track alone does not count as hovering; only the thumb does.
    QTest::mouseMove(fixture.bar, fixture.onBar(150));
    EXPECT_FALSE(fixture.bar->hovered());
    QTest::mouseMove(fixture.bar, fixture.onBar(50));
    EXPECT_TRUE(fixture.bar->hovered());
    ASSERT_TRUE(
            QTest::qWaitFor([&] { return fixture.bar->currentThumbColor().rgba() == 0xCC8C8C8Cu; }, 1000));
    // While hovered the bar stays, well past the fade-out delay.
    QTest::qWait(Scrollbar::kFadeOutDelayMs + 400);
    EXPECT_EQ(fixture.bar->opacity(), 1.0);
    QTest::mouseMove(fixture.bar, fixture.onBar(150));
    EXPECT_FALSE(fixture.bar->hovered());
}

} // namespace
} // namespace orv::kit
