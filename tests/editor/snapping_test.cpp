#include "editor/snapping.h"

#include "editor_fixture.h"

namespace orv {
namespace {

// One pixel per dot: the tolerance is 4 pixels.
constexpr double kMm1 = 8;

class SnappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = ElData::background(QSizeF(1000, 1000), QSizeF(400, 300), 0, 0, 0);
        label = ElData::background(QSizeF(400, 300), QSizeF(400, 300), 0, 300, 300);
        other = box(500, 400, 100, 50);
        dragged = box(0, 0, 96, 40);
        elements = {canvas, label, other, dragged};
        // Elements made in the same millisecond share an id; snapping tells them apart by id.
        for (std::size_t i = 0; i < elements.size(); ++i)
            elements[i]->id = qint64(i) + 1;
    }

    static ElDataPtr box(double x, double y, double w, double h)
    {
        auto element = ElData::shape(x, y);
        element->frame->x = x;
        element->frame->y = y;
        element->frame->size = QSizeF(w, h);
        return element;
    }

    // Puts the dragged element where the pointer alone takes it.
    void dragTo(double x, double y)
    {
        dragged->frame->x = x;
        dragged->frame->y = y;
        dragged->frame->dragX = x;
        dragged->frame->dragY = y;
    }

    ElDataPtr canvas, label, other, dragged;
    std::vector<ElDataPtr> elements;
};

TEST_F(SnappingTest, LeftEdgesWinOverCentresAndDrawOneLineAcrossBoth)
{
    // Left edges 2 dots apart and centres 0 apart: the left edges decide.
    dragTo(502, 620);
    const auto lines = Snapping::snap(elements, *dragged, true, kMm1);
    EXPECT_DOUBLE_EQ(dragged->frame->x, 500);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].isVertical);
    // From the upper element's top to the lower element's bottom.
    EXPECT_EQ(lines[0].startOffset, QPointF(500, 400));
    EXPECT_EQ(lines[0].endOffset, QPointF(500, 660));
    EXPECT_TRUE(other->state->isAligned);
    EXPECT_FALSE(label->state->isAligned);
}

TEST_F(SnappingTest, RawPositionReleasesAnEarlierSnap)
{
    // Held at the edge by an earlier snap while the pointer is 10 dots away.
    dragTo(510, 620);
    dragged->frame->x = 503;
    const auto lines = Snapping::snap(elements, *dragged, true, kMm1);
    EXPECT_DOUBLE_EQ(dragged->frame->x, 510);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(other->state->isAligned);
}

TEST_F(SnappingTest, RelationsInOrder)
{
    struct Case
    {
        const char* name;
        double x;
        double snappedX;
        double guideX;
    };

    // The other element spans 500..600 (centre 550); the dragged one is 60 wide.
    const Case cases[] = {
            {"right edges", 537, 540, 600},
            {"centres", 522, 520, 550},
            {"other's right to left", 598, 600, 600},
            {"other's left to right", 438, 440, 500},
            {"nothing near", 800, 800, -1},
    };
    dragged->frame->size = QSizeF(60, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragTo(c.x, 700);
        const auto lines = Snapping::snap(elements, *dragged, true, kMm1);
        EXPECT_DOUBLE_EQ(dragged->frame->x, c.snappedX);
        if (c.guideX < 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_DOUBLE_EQ(lines[0].startOffset.x(), c.guideX);
        }
    }
}

TEST_F(SnappingTest, LabelBackgroundAttractsButTheCanvasBackgroundDoesNot)
{
    // 3 dots right of the label's left edge and 2 below the canvas's top edge.
    dragTo(303, 2);
    const auto lines = Snapping::snap(elements, *dragged, true, kMm1);
    EXPECT_DOUBLE_EQ(dragged->frame->x, 300);
    EXPECT_DOUBLE_EQ(dragged->frame->y, 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(label->state->isAligned);
    EXPECT_FALSE(canvas->state->isAligned);
}

TEST_F(SnappingTest, GuidesOffLetTheElementFollowThePointer)
{
    other->state->isAligned = true;
    dragTo(502, 402);
    const auto lines = Snapping::snap(elements, *dragged, false, kMm1);
    EXPECT_DOUBLE_EQ(dragged->frame->x, 502);
    EXPECT_DOUBLE_EQ(dragged->frame->y, 402);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(other->state->isAligned);
}

TEST_F(SnappingTest, EdgesCompareInWholeDots)
{
    // At 2 dots per pixel, 502.4 pixels is 1004 dots once cut: 4 dots from the edge, near; 502.6 is 1005.
    const double mm1 = 4;
    dragged->frame->size = QSizeF(60, 40);
    dragTo(502.4, 700);
    EXPECT_EQ(Snapping::snap(elements, *dragged, true, mm1).size(), 1u);
    EXPECT_DOUBLE_EQ(dragged->frame->x, 500);
    dragTo(502.6, 700);
    EXPECT_TRUE(Snapping::snap(elements, *dragged, true, mm1).empty());
    EXPECT_DOUBLE_EQ(dragged->frame->x, 502.6);
}

} // namespace
} // namespace orv
