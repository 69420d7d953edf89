/*
 * Checks how dragging a handle changes the frame of each kind of element. The tests set a box
 * directly, call the resize with a handle and a step in pixels, and compare the new box, mostly
 * with exact numbers. The recurring rule is that the edge or corner opposite the handle stays
 * fixed, also when a minimum size cuts the step short or refuses it. Steps within a test build on
 * each other, so each expected box is the start of the next step.
 */
#include "editor/resize_rules.h"

#include "editor_fixture.h"
#include "model/el_image_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_shape_style.h"
#include "model/el_table_style.h"
#include "render/el_qr_code.h"

#include <cmath>

namespace orv {
namespace {

using H = HandleAlignment;
using test::EditorFixture;

// One pixel per dot keeps the expected numbers readable.
constexpr double kMm1 = 8;

class ResizeRulesTest : public EditorFixture
{
protected:
    static QRectF box(const ElData& element)
    {
        return {element.frame->x, element.frame->y, element.frame->width(), element.frame->height()};
    }

    // Writes the frame only and refits nothing, so text, columns or modules keep their old values
    // until the first resize.
    static void setBox(ElData& element, const QRectF& rect)
    {
        element.frame->x = rect.x();
        element.frame->y = rect.y();
        element.frame->size = rect.size();
    }
};

TEST_F(ResizeRulesTest, HandlesTurnWithTheElementByQuarterTurns)
{
    struct Case
    {
        H unturned;
        H shown[4];
    };

    // Each row: where the handle of the unturned element shows at 0, 90, 180 and 270 degrees.
    const Case cases[] = {
            {H::TopLeft, {H::TopLeft, H::TopRight, H::BottomRight, H::BottomLeft}},
            {H::TopRight, {H::TopRight, H::BottomRight, H::BottomLeft, H::TopLeft}},
            {H::BottomRight, {H::BottomRight, H::BottomLeft, H::TopLeft, H::TopRight}},
            {H::BottomLeft, {H::BottomLeft, H::TopLeft, H::TopRight, H::BottomRight}},
            {H::TopCenter, {H::TopCenter, H::CenterRight, H::BottomCenter, H::CenterLeft}},
            {H::CenterRight, {H::CenterRight, H::BottomCenter, H::CenterLeft, H::TopCenter}},
            {H::BottomCenter, {H::BottomCenter, H::CenterLeft, H::TopCenter, H::CenterRight}},
            {H::CenterLeft, {H::CenterLeft, H::TopCenter, H::CenterRight, H::BottomCenter}},
    };
    for (const Case& c : cases) {
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(testing::Message() << "handle " << int(c.unturned) << " turns " << turns);
            // Corners and side centres form two separate rings of four, and each quarter turn goes
            // one place clockwise: TopLeft after one turn is TopRight, TopCenter after three is
            // CenterLeft.
            EXPECT_EQ(ResizeRules::turnHandle(c.unturned, turns), c.shown[turns]);
        }
    }
}

TEST_F(ResizeRulesTest, ModuleChangesOnlyWhenNearlyAWholeDotAway)
{
    struct Case
    {
        double module;
        int kept;
    };

    // A module of 3 dots asked to become these sizes.
    const Case cases[] = {{3.85, 3}, {3.95, 4}, {2.15, 3}, {2.05, 2}, {3.0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // 3.85 is 0.85 away and stays at 3, while 3.95 is 0.95 away and becomes 4; downwards 2.15
        // stays and 2.05 becomes 2. Plain rounding would already switch at 3.5, and a small wobble
        // of the pointer there would make the symbol jump between two sizes.
        EXPECT_EQ(ResizeRules::followModule(3, c.module), c.kept);
    }
}

TEST_F(ResizeRulesTest, HandlesShownPerKind)
{
    const auto shown = [](const ElData& element) {
        int count = 0;
        for (const H handle : ResizeRules::kHandles)
            count += ResizeRules::showsHandle(element, handle) ? 1 : 0;
        return count;
    };
    auto text = ElData::text(0, 0);
    auto shape = ElData::shape(0, 0);
    auto circle = ElData::shape(0, 0);
    circle->styleAs<ElShapeStyle>()->shape = 3;
    auto image = ElData::image(0, 0, QString());
    auto freeImage = ElData::image(0, 0, QString());
    // This frees the image from its proportion, so it offers all eight handles, while the default
    // image offers four without CenterRight.
    freeImage->styleAs<ElImageStyle>()->scale = 1;
    auto qr = ElData::qr(0, 0);
    auto line = ElData::line(0, 0);
    EXPECT_EQ(shown(*text), 2);
    EXPECT_TRUE(ResizeRules::showsHandle(*text, H::CenterLeft));
    EXPECT_EQ(shown(*line), 2);
    EXPECT_EQ(shown(*shape), 8);
    EXPECT_EQ(shown(*circle), 4);
    EXPECT_EQ(shown(*image), 4);
    EXPECT_FALSE(ResizeRules::showsHandle(*image, H::CenterRight));
    EXPECT_EQ(shown(*freeImage), 8);
    EXPECT_EQ(shown(*qr), 4);
}

TEST_F(ResizeRulesTest, TextLeftHandleStopsAtItsMinimumWithTheRightEdgeFixed)
{
    auto text = ElData::text(100, 50);
    setBox(*text, {100, 50, 200, 30});
    ResizeRules::resize(*text, H::CenterLeft, 500, 0, kMm1);
    // 200 - 500 would be negative, so the width is held at 24. The left edge then stops at 300 -
    // 24 = 276 instead of following the pointer.
    EXPECT_DOUBLE_EQ(text->frame->width(), 24);
    EXPECT_DOUBLE_EQ(text->frame->x + text->frame->width(), 300);
    // The height is the laid-out text plus 4 dots.
    auto* style = text->styleAs<ElTextStyle>();
    ASSERT_NE(style->paragraph.value, nullptr);
    EXPECT_GT(text->frame->height(), 4);

    ResizeRules::resize(*text, H::CenterLeft, -76, 0, kMm1);
    // The step counts from the clamped width, not from where the pointer went: 24 + 76 = 100, and
    // x goes from 276 to 200.
    EXPECT_DOUBLE_EQ(text->frame->width(), 100);
    EXPECT_DOUBLE_EQ(text->frame->x, 200);
}

TEST_F(ResizeRulesTest, ProportionalImageRefusesAStepBelowItsMinimum)
{
    auto image = ElData::image(0, 0, QString());
    setBox(*image, {10, 10, 100, 50});
    // Half the width keeps the proportion.
    ResizeRules::resize(*image, H::BottomRight, -50, 0, kMm1);
    // The vertical step is 0, so the new height comes from the proportion alone: 50 * 50 / 100 =
    // 25.
    EXPECT_EQ(box(*image), QRectF(10, 10, 50, 25));
    // A height of 25 - 10 would fall below 24 dots: the step changes nothing.
    ResizeRules::resize(*image, H::BottomRight, -20, 0, kMm1);
    // Both sides stay, although a width of 30 would be allowed by itself; clamping only the height
    // would break the proportion.
    EXPECT_EQ(box(*image), QRectF(10, 10, 50, 25));
    // The top-left corner moves the top and left edges only.
    ResizeRules::resize(*image, H::TopLeft, -50, 0, kMm1);
    // The right edge at 60 and the bottom at 35 are fixed. Doubling to 100 x 50 gives x = 60 - 100
    // = -40 and y = 35 - 50 = -15.
    EXPECT_EQ(box(*image), QRectF(-40, -15, 100, 50));
}

TEST_F(ResizeRulesTest, CircleKeepsItsWidthEqualToItsHeight)
{
    auto circle = ElData::shape(0, 0);
    circle->styleAs<ElShapeStyle>()->shape = 3;
    setBox(*circle, {0, 0, 100, 100});
    ResizeRules::resize(*circle, H::BottomRight, 30, 10, kMm1);
    // The sides follow the vertical step: 100 + 10 = 110, with the 30 sideways left out. The next
    // step gives 110 - 20 = 90 in the same way.
    EXPECT_EQ(box(*circle), QRectF(0, 0, 110, 110));
    ResizeRules::resize(*circle, H::BottomRight, -40, -20, kMm1);
    EXPECT_EQ(box(*circle), QRectF(0, 0, 90, 90));
    // Dragged by a left corner, the right edge stays.
    ResizeRules::resize(*circle, H::BottomLeft, -10, 10, kMm1);
    // 90 + 10 = 100 wide, so x has to go to -10 to keep the right edge at 90.
    EXPECT_DOUBLE_EQ(circle->frame->width(), 100);
    EXPECT_DOUBLE_EQ(circle->frame->x + circle->frame->width(), 90);
}

TEST_F(ResizeRulesTest, QuarterTurnedShapeGrowsOnScreenWithTheShownHandle)
{
    auto shape = ElData::shape(0, 0);
    shape->style->rotation = 90;
    setBox(*shape, {100, 100, 60, 40});
    // resize expects the handle as it shows on screen, so the unturned one is converted first.
    const H shown = ResizeRules::turnHandle(H::TopLeft, 1);
    ASSERT_EQ(shown, H::TopRight);
    ResizeRules::resize(*shape, shown, 10, -5, kMm1);
    // The frame stays the screen box: 10 wider to the right, 5 taller upwards.
    EXPECT_EQ(box(*shape), QRectF(100, 95, 70, 45));
}

TEST_F(ResizeRulesTest, TableRefitsAndClampsItsColumnsKeepingTheOppositeEdge)
{
    auto table = ElData::table(0, 0);
    auto* style = table->styleAs<ElTableStyle>();
    // The expected widths below are written for exactly two columns.
    ASSERT_EQ(style->colCount, 2);
    setBox(*table, {100, 100, table->frame->width(), table->frame->height()});
    // Noted before the resize, which changes both x and the width.
    const double right = 100 + table->frame->width();
    ResizeRules::resize(*table, H::CenterLeft, 1000, 0, kMm1);
    // Every column is held at 24 dots: three lines of 4 and two columns of 24.
    EXPECT_EQ(style->colWidths, (std::vector<double>{24, 24}));
    // x has to be set from the refitted width of 60, since the step of 1000 alone would push the
    // right edge away.
    EXPECT_DOUBLE_EQ(table->frame->width(), 3 * 4 + 48);
    EXPECT_DOUBLE_EQ(table->frame->x + table->frame->width(), right);
}

TEST_F(ResizeRulesTest, TwoDCodeStopsAtOneDotPerModuleAndItsModuleFollows)
{
    auto qr = ElData::qr(0, 0);
    // Fits the frame to the symbol first, so that dividing its width by the dots per module gives
    // the number of modules.
    ElQRCode::setElQRWidgetSize(*qr, true, kMm1);
    auto* style = qr->styleAs<ElQRCodeStyle>();
    const double modules = qr->frame->width() / std::trunc(style->lineWidth);
    ASSERT_GT(modules, 10);
    // One big step below the symbol is refused whole; small steps stop at the symbol.
    ResizeRules::resize(*qr, H::BottomRight, -10000, 0, kMm1);
    // The frame still has its starting width of four pixels per module.
    EXPECT_DOUBLE_EQ(qr->frame->width(), modules * 4);
    // Going from four pixels per module to one takes three steps per module: 63 for a symbol of 21
    // modules, after which the remaining steps are refused. A hundred steps are enough for up to
    // 33 modules.
    for (int i = 0; i < 100; ++i)
        ResizeRules::resize(*qr, H::BottomRight, -1, 0, kMm1);
    EXPECT_DOUBLE_EQ(qr->frame->width(), modules);
    EXPECT_DOUBLE_EQ(style->lineWidth, 1);
    // Nearly two dots per module is not yet two; past 1.9 it is.
    ResizeRules::resize(*qr, H::BottomRight, modules * 0.85, 0, kMm1);
    // The frame is now 1.85 pixels per module wide but the module stays at 1, so frame and symbol
    // may differ in size during a drag.
    EXPECT_DOUBLE_EQ(style->lineWidth, 1);
    ResizeRules::resize(*qr, H::BottomRight, modules * 0.1, 0, kMm1);
    // The module follows the total width and not the single step: 1.85 + 0.1 = 1.95 per module is
    // close enough to 2.
    EXPECT_DOUBLE_EQ(style->lineWidth, 2);
}

} // namespace
} // namespace orv
