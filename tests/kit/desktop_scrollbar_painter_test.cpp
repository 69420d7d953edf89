/*
 * Feeds a DesktopScrollbarPainter fixed scroll metrics and sizes, without a window, and compares
 * the numbers it gives back. Metrics go in through update, then layout turns them and a size into
 * the track and thumb rectangles that the getters and hit tests read. The return value of layout
 * says whether there is a bar at all, so the tests assert it before they dereference a rectangle.
 * The two geometry tables build a new painter per row, so no state passes between their rows.
 */
#include "kit/desktop_scrollbar_painter.h"

#include <gtest/gtest.h>

namespace orv::kit {
namespace {

ScrollMetrics
metrics(double viewport, double content, double pixels, AxisDirection direction = AxisDirection::Down)
{
    // The scroll range runs from 0 to content - viewport, so metrics(200, 400, x) can scroll by
    // 200. A negative pixels value is a list pulled past its start.
    return {0.0, content - viewport, pixels, viewport, direction};
}

TEST(DesktopScrollbarPainterTest, ThumbExtentAndOffset)
{
    struct Case
    {
        const char* name;
        ScrollMetrics metrics;
        double thumbExtent;
        double thumbOffset;
    };

    // The thumb takes the visible share of the track, 200 / 400 * 200 = 100, but at least 32, or
    // the whole track where that is shorter. Its offset is the scrolled share of the free track:
    // 150 of 300 over 100 - 32 = 68 gives 34. Pulling past the start shrinks it below 32.
    const Case cases[] = {
            {"half visible, at the top", metrics(200, 400, 0), 100, 0},
            {"half visible, half way", metrics(200, 400, 100), 100, 50},
            {"half visible, at the end", metrics(200, 400, 200), 100, 100},
            {"quarter visible grows to the minimum, top", metrics(100, 400, 0), 32, 0},
            {"quarter visible grows to the minimum, middle", metrics(100, 400, 150), 32, 34},
            {"quarter visible grows to the minimum, end", metrics(100, 400, 300), 32, 68},
            {"long list keeps the minimum", metrics(100, 4000, 0), 32, 0},
            {"long list pulled past the top shrinks to 8", metrics(100, 4000, -20), 8, 0},
            {"long list pulled half as far", metrics(100, 4000, -10), 16, 0},
            {"track shorter than the minimum", metrics(20, 400, 100), 20, 0},
            {"upward list at its start has the thumb at the far end",
             metrics(200, 400, 0, AxisDirection::Up),
             100,
             100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopScrollbarPainter painter;
        painter.update(c.metrics);
        ASSERT_TRUE(painter.layout(QSizeF(300, c.metrics.viewportDimension)));
        EXPECT_DOUBLE_EQ(painter.thumbExtent(), c.thumbExtent);
        EXPECT_DOUBLE_EQ(painter.thumbOffset(), c.thumbOffset);
        EXPECT_DOUBLE_EQ(painter.thumbRect()->height(), c.thumbExtent);
    }
}

TEST(DesktopScrollbarPainterTest, TrackToScroll)
{
    struct Case
    {
        const char* name;
        ScrollMetrics metrics;
        double delta;
        double scroll;
    };

    // The inverse of the thumb offset: a move along the track is multiplied by scroll range over
    // free track, so 34 * 300 / 68 = 150. In the last two rows the thumb fills the track, the free
    // track is 0, and the result must be 0 rather than a division by zero.
    const Case cases[] = {
            {"track 200, thumb 100, extent 200", metrics(200, 400, 50), 10, 20},
            {"backwards", metrics(200, 400, 50), -10, -20},
            {"minimum thumb", metrics(100, 400, 150), 34, 150},
            {"thumb fills the track", metrics(20, 400, 100), 5, 0},
            {"nothing to scroll", metrics(200, 200, 0), 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopScrollbarPainter painter;
        painter.update(c.metrics);
        // Only update has run: the conversion does not depend on an earlier layout.
        EXPECT_DOUBLE_EQ(painter.trackToScroll(c.delta), c.scroll);
    }
}

TEST(DesktopScrollbarPainterTest, BarSitsAtTheTrailingEdgeAfterPadding)
{
    DesktopScrollbarPainter painter;
    painter.padding = QMarginsF(3, 10, 5, 10);
    painter.update(metrics(220, 440, 0));
    ASSERT_TRUE(painter.layout(QSizeF(180, 220)));
    // The bar's 4 and the right padding of 5 come off the width, and both vertical paddings off
    // the length, 220 - 20 = 200. The rectangle starts at y 0, yet thumbOffset includes the top
    // padding and is 10 for an unscrolled list.
    EXPECT_EQ(*painter.trackRect(), QRectF(180 - 4 - 5, 0, 4, 200));
    EXPECT_DOUBLE_EQ(painter.thumbOffset(), 10);

    painter.rightToLeft = true;
    ASSERT_TRUE(painter.layout(QSizeF(180, 220)));
    EXPECT_DOUBLE_EQ(painter.trackRect()->left(), 3);

    DesktopScrollbarPainter horizontal;
    horizontal.update(metrics(200, 400, 100, AxisDirection::Right));
    ASSERT_TRUE(horizontal.layout(QSizeF(200, 50)));
    EXPECT_EQ(*horizontal.thumbRect(), QRectF(50, 46, 100, 4));
}

TEST(DesktopScrollbarPainterTest, NothingIsLaidOutWithoutRoom)
{
    DesktopScrollbarPainter painter;
    EXPECT_FALSE(painter.layout(QSizeF(100, 100)));
    // Padding of 120 in a height of 100 leaves no track.
    painter.padding = QMarginsF(0, 60, 0, 60);
    painter.update(metrics(100, 400, 0));
    EXPECT_FALSE(painter.layout(QSizeF(100, 100)));
    EXPECT_FALSE(painter.thumbRect().has_value());
    painter.padding = QMarginsF();
    // Content without a finite end gives no share to size a thumb by, so layout declines and
    // leaves no thumb rectangle.
    painter.update({0, std::numeric_limits<double>::infinity(), 0, 100, AxisDirection::Down});
    EXPECT_FALSE(painter.layout(QSizeF(100, 100)));
    EXPECT_FALSE(painter.thumbRect().has_value());
}

TEST(DesktopScrollbarPainterTest, HitTests)
{
    DesktopScrollbarPainter painter;
    painter.update(metrics(200, 400, 0));
    ASSERT_TRUE(painter.layout(QSizeF(180, 200)));

    // Thumb: x 176..180, y 0..100; track: y 0..200.
    struct Case
    {
        const char* name;
        QPointF position;
        PointerKind kind;
        bool visible;
        bool interactive;
        bool onlyThumb;
    };

    // For touch the target is 48 wide around the thumb's centre at x 178, so it begins at 154: 160
    // hits and 150 misses. A mouse has to be on the bar itself.
    const Case cases[] = {
            {"on the thumb", {177, 50}, PointerKind::Mouse, true, true, true},
            {"on the track below", {177, 150}, PointerKind::Mouse, true, true, false},
            {"beside the bar", {160, 50}, PointerKind::Mouse, true, false, false},
            {"touch near the thumb", {160, 50}, PointerKind::Touch, true, true, true},
            {"touch outside the square", {150, 50}, PointerKind::Touch, true, false, false},
            {"faded out", {177, 50}, PointerKind::Mouse, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(painter.hitTestInteractive(c.position, c.kind, c.visible), c.interactive);
        EXPECT_EQ(painter.hitTestOnlyThumbInteractive(c.position, c.kind, c.visible), c.onlyThumb);
    }
    // Unlike hitTestInteractive, this one turns down a point on the bare track.
    EXPECT_TRUE(painter.hitTest({177, 50}, true));
    EXPECT_FALSE(painter.hitTest({177, 150}, true));
}

TEST(DesktopScrollbarPainterTest, ColourTransitionBlendsChannels)
{
    const ColorTransition transition{QColor::fromRgba(0xCC5E5E5E), QColor::fromRgba(0xCC8C8C8C)};
    EXPECT_EQ(transition.at(0).rgba(), 0xCC5E5E5Eu);
    EXPECT_EQ(transition.at(1).rgba(), 0xCC8C8C8Cu);
    // Each channel is blended on its own: 0x5E is 94 and 0x8C is 140, whose middle is 117, or
    // 0x75. The equal alphas stay 0xCC.
    EXPECT_EQ(transition.at(0.5).rgba(), 0xCC757575u);
}

} // namespace
} // namespace orv::kit
