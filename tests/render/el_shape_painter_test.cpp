#include "render/el_shape_painter.h"

#include "render_probe.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace orv {
namespace {

QImage drawShape(const ElShapePainter& shape, int width, int height)
{
    return test::drawOnWhite(width, height, [&](QPainter& p) { shape.paint(p, QSizeF(width, height)); });
}

TEST(ElShapePainterTest, SolidCircleIsCentredWithTheShorterSideLessTheStroke)
{
    // Box 100 × 60, stroke 4: radius (60 - 4) / 2 = 28 about (50, 30), the stroke from 26 to 30.
    const QImage image = drawShape(ElShapePainter{4, 0, 3, false}, 100, 60);
    EXPECT_TRUE(test::isDark(image, 50, 2));
    EXPECT_TRUE(test::isDark(image, 22, 30));
    EXPECT_TRUE(test::isDark(image, 78, 30));
    EXPECT_FALSE(test::isDark(image, 18, 30));
    EXPECT_FALSE(test::isDark(image, 2, 30));
    EXPECT_FALSE(test::isDark(image, 50, 30));
}

TEST(ElShapePainterTest, DashedCircleInAnOblongBoxIsAnEllipse)
{
    const QImage image = drawShape(ElShapePainter{4, 1, 3, false}, 100, 60);
    // The path starts with a dash at the ellipse's right end, which a circle would not reach.
    EXPECT_TRUE(test::isDark(image, 97, 30));
    EXPECT_FALSE(test::isDark(image, 78, 30));
}

TEST(ElShapePainterTest, DashedRectangleGivesEachCornerToOneSide)
{
    // Stroke 4, dashes 12 and gaps 4; the top runs from (0, 2) to (96, 2) and the right side owns the
    // top-right corner, starting with a dash there.
    const QImage image = drawShape(ElShapePainter{4, 1, 0, false}, 100, 50);

    struct Probe
    {
        const char* name;
        int x;
        int y;
        bool dark;
    };

    const Probe probes[] = {
            {"top starts with a dash", 2, 2, true},
            {"first gap of the top", 14, 2, false},
            {"second dash of the top", 20, 2, true},
            {"right side owns the top-right corner", 98, 2, true},
            {"left side's last dash reaches y 48", 2, 46, true},
            {"after it, a gap to the corner's end", 2, 49, false},
            {"inside stays clear", 50, 25, false},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(test::isDark(image, probe.x, probe.y), probe.dark);
    }
}

TEST(ElShapePainterTest, FilledShapeIgnoresItsDashKind)
{
    const QImage image = drawShape(ElShapePainter{4, 3, 0, true}, 40, 30);
    EXPECT_TRUE(test::isDark(image, 20, 15));
    EXPECT_TRUE(test::isDark(image, 3, 15));
}

TEST(ElShapePainterTest, RoundedCornerRadiusOfShapesAndOutlines)
{
    // Filled with stroke 2 the inset starts at 1: radius 15 leaves (3, 3) outside its corner arc, radius 5
    // covers it.
    const QImage shape =
            drawShape(ElShapePainter{2, 0, 1, true, Qt::black, ElShapePainter::kShapeCornerRadius}, 60, 40);
    const QImage outline =
            drawShape(ElShapePainter{2, 0, 1, true, Qt::black, ElShapePainter::kOutlineCornerRadius}, 60, 40);
    EXPECT_FALSE(test::isDark(shape, 3, 3));
    EXPECT_TRUE(test::isDark(outline, 3, 3));
    EXPECT_TRUE(test::isDark(shape, 30, 20));
}

TEST(ElShapePainterTest, ChangePathKeepsASolidPathAndCutsADashedOne)
{
    QPainterPath path(QPointF(0, 0));
    path.lineTo(100, 0);
    EXPECT_EQ(ElShapePainter::changePath(path, 0, 4), path);
    const QPainterPath dashed = ElShapePainter::changePath(path, 1, 4);
    // 100 long in dashes of 12 with gaps of 4: 7 dashes (the last 96–100).
    EXPECT_EQ(dashed.toSubpathPolygons().size(), 7);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// A corrupt stored width far beyond the box once took minutes to stroke; the stroke stays inside its box
// and covers the shape.
TEST(ElShapePainterTest, StrokeWiderThanTheBoxCoversTheShapeAndStaysInside)
{
    for (const int kind : {0, 1, 2, 3}) {
        for (const int dash : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << "shape " << kind << " dash " << dash);
            const QImage image = test::drawOnWhite(140, 90, [&](QPainter& p) {
                p.translate(20, 20);
                ElShapePainter{1e6, dash, kind, false}.paint(p, QSizeF(100, 50));
            });
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool in = x >= 20 && x < 120 && y >= 20 && y < 70;
                    (in ? inside : outside) += test::isDark(image, x, y) ? 1 : 0;
                }
            EXPECT_GT(inside, dash == 0 ? 1500 : 500); // a circle 50 across covers 1963
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace
} // namespace orv
