/*
 * Checks dash patterns first as numbers and then as pixels. DashPattern turns a kind and a stroke
 * width into alternating dash and gap lengths, and dashes() lays these along a width as start and
 * end pairs. The painter tests draw on a white image and probe single pixels well inside a dash or
 * gap, where smoothed edges cannot blur the answer.
 */
#include "render/el_line_painter.h"

#include "render/dash_pattern.h"
#include "render_probe.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Pieces = std::vector<std::pair<double, double>>;

// Kind 3 at stroke 2 repeats 4 on, 2 off, 2 on, 2 off, giving 0–4, 6–8, 10–14 and 16–18 in a width
// of 20. At width 24 the third dash of kind 1 would begin exactly on the edge, so it is left out
// rather than returned empty.
TEST(DashPatternTest, LinePatternsAlongTheBox)
{
    struct Case
    {
        const char* name;
        int kind;
        double stroke;
        double width;
        Pieces expected;
    };

    const Case cases[] = {
            // The worked examples of the line painter.
            {"dashed, last dash cut at the edge", 1, 4, 30, {{0, 8}, {12, 20}, {24, 30}}},
            {"dash-dot", 3, 2, 20, {{0, 4}, {6, 8}, {10, 14}, {16, 18}}},
            {"dotted, width a multiple of two strokes ends with a gap", 2, 2, 8, {{0, 2}, {4, 6}}},
            {"dash-dot-dot", 4, 1, 12, {{0, 2}, {3, 4}, {5, 6}, {7, 9}, {10, 11}}},
            {"nothing starts at the edge", 1, 4, 24, {{0, 8}, {12, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DashPattern::dashes(c.width, DashPattern::lineLengths(c.kind, c.stroke)), c.expected);
    }
}

// Solid, kind 0, and a kind that is not known both give an empty pattern.
TEST(DashPatternTest, ShapeDashesAreThreeStrokesLong)
{
    EXPECT_EQ(DashPattern::shapeLengths(1, 4), (std::vector<double>{12, 4}));
    EXPECT_EQ(DashPattern::lineLengths(1, 4), (std::vector<double>{8, 4}));
    EXPECT_TRUE(DashPattern::lineLengths(0, 4).empty());
    EXPECT_TRUE(DashPattern::shapeLengths(9, 4).empty());
}

TEST(DashPatternTest, UnusablePatternsDrawNoDashes)
{
    // A zero stroke makes every length zero, and such a pattern would never advance along the
    // line.
    EXPECT_TRUE(DashPattern::dashes(30, DashPattern::lineLengths(1, 0)).empty());
    EXPECT_TRUE(DashPattern::dashes(30, {}).empty());
    EXPECT_TRUE(DashPattern::dashes(-5, DashPattern::lineLengths(1, 2)).empty());
    // A hair-thin stroke on a huge line would make millions of pieces; it is drawn solid instead.
    EXPECT_EQ(DashPattern::dashes(1e9, DashPattern::lineLengths(2, 1e-3)), (Pieces{{0, 1e9}}));
}

TEST(ElLinePainterTest, DashedLineLeavesGapsOnItsMiddle)
{
    const QImage image = test::drawOnWhite(30, 8, [](QPainter& p) {
        ElLinePainter{4, 1}.paint(p, QSizeF(30, 8));
    });

    struct Probe
    {
        int x;
        bool dark;
    };

    // With dashes at 0–8, 12–20 and 24–30, the probes at 4, 16 and 28 hit dashes and those at 10
    // and 22 hit gaps.
    for (const Probe probe :
         {Probe{4, true}, Probe{10, false}, Probe{16, true}, Probe{22, false}, Probe{28, true}}) {
        SCOPED_TRACE(probe.x);
        EXPECT_EQ(test::isDark(image, probe.x, 4), probe.dark);
    }
    // The stroke is 4 wide about y = 4; nothing lies outside it.
    EXPECT_FALSE(test::isDark(image, 4, 0));
    EXPECT_FALSE(test::isDark(image, 4, 7));
}

TEST(ElLinePainterTest, SegmentRunsBetweenOppositeCornersInsetByHalfItsStroke)
{
    const QSizeF box(40, 30);
    // Stroke 4: the segment runs from height 2 to height 28.
    const QImage down = test::drawOnWhite(40, 30, [&](QPainter& p) {
        // The last value picks the diagonal: true falls from the top left to the bottom right,
        // false rises from the bottom left to the top right.
        ElLineSegmentPainter{4, 0, true}.paint(p, box);
    });
    EXPECT_TRUE(test::isDark(down, 2, 2));
    EXPECT_TRUE(test::isDark(down, 37, 27));
    EXPECT_FALSE(test::isDark(down, 2, 27));

    const QImage up = test::drawOnWhite(40, 30, [&](QPainter& p) {
        ElLineSegmentPainter{4, 0, false}.paint(p, box);
    });
    EXPECT_TRUE(test::isDark(up, 2, 27));
    EXPECT_TRUE(test::isDark(up, 37, 2));
    EXPECT_FALSE(test::isDark(up, 2, 2));
}

TEST(ElLinePainterTest, RepaintQuestions)
{
    const ElLineSegmentPainter segment{2, 1, true};
    // The outer parentheses are needed because the macro would otherwise split its argument at the
    // commas inside the braces.
    EXPECT_TRUE((ElLineSegmentPainter{2, 1, false}).shouldRepaint(segment));
    EXPECT_FALSE((ElLineSegmentPainter{2, 1, true}).shouldRepaint(segment));
    EXPECT_TRUE((ElLinePainter{3, 1}).shouldRepaint(ElLinePainter{2, 1}));
}

} // namespace
} // namespace orv
