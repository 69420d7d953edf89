/*
 * Places a line or shape on the page, works its attribute menu with real clicks and keys, and
 * reads the result from the element's style and frame. PanelFixture supplies the session, the menu
 * lookup and the undo depth. A change of width or shape can resize the frame too, so several tests
 * check style and frame together and then undo.
 */
#include "base/screen_utils.h"
#include "model/el_line_style.h"
#include "model/el_shape_style.h"
#include "panel_fixture.h"
#include "panels/line_attribute_menu.h"
#include "panels/number_picker.h"
#include "panels/shape_attribute_menu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

namespace orv::test {
namespace {

class LineShapeMenusTest : public PanelFixture
{
protected:
    // Frame sizes are expected in eighths of ScreenUtils::mm1(), so dots(8) equals one mm1().
    static double dots(double n) { return n * ScreenUtils::mm1() / 8; }

    // Judges visibility relative to the panel, not the screen. A name that is not found also
    // counts as hidden, so an expected false does not prove that the widget exists.
    bool visible(QWidget* panel, const QString& name) const
    {
        auto* widget = panel->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(panel);
    }

    // Leaving the field comes before settle(), because the picker may still correct its value on
    // focus loss and the rebuild should see the final number.
    void typeWidth(QWidget* panel, const QString& name, int width)
    {
        typeInto(child<DesktopNumberPicker>(panel, name)->field(), QString::number(width));
        leaveField();
        settle();
    }
};

TEST_F(LineShapeMenusTest, LineWidthSetsTheCrossSize)
{
    struct Case
    {
        int rotation;
        int width;
        double cross; // dots
    };

    // The expected cross size is the width plus 8 dots, but at least 24: 10 gives 24, 16 just
    // reaches 24, 17 gives 25. At 90 degrees the frame's width takes that size instead of its
    // height.
    const Case cases[] = {{0, 20, 28}, {0, 10, 24}, {0, 16, 24}, {0, 17, 25}, {90, 20, 28}};
    for (const Case& c : cases) {
        const ElDataPtr line = ElData::line(40, 40);
        line->style->rotation = c.rotation;
        place(line);
        auto* menu = shown<LineAttributeMenu>();
        ASSERT_NE(menu, nullptr);
        const QSizeF before = line->frame->size;
        typeWidth(menu, "lineWidth", c.width);
        EXPECT_DOUBLE_EQ(line->styleAs<ElLineStyle>()->lineWidth, c.width);
        if (c.rotation == 90) {
            EXPECT_NEAR(line->frame->width(), dots(c.cross), 1e-6);
            EXPECT_DOUBLE_EQ(line->frame->height(), before.height());
        } else {
            EXPECT_NEAR(line->frame->height(), dots(c.cross), 1e-6) << c.width;
            EXPECT_DOUBLE_EQ(line->frame->width(), before.width());
        }
        // Undo gives back style and box alike.
        while (line->frame->size != before && session->undo()) {
        }
        // Typing "20" passes through "2", so the number of undo steps is not assumed; the loop
        // also ends when undo() has nothing left.
        EXPECT_EQ(line->frame->size, before);
        session->deleteSelection();
        settle();
    }
}

TEST_F(LineShapeMenusTest, SameLineTypeRecordsNothing)
{
    const ElDataPtr line = place(ElData::line(40, 40));
    auto* type = child<QComboBox>(shown<LineAttributeMenu>(), "lineType");
    const int depth = undoSize();
    // QComboBox sends activated for user choices, not for setCurrentIndex(), so the test emits it
    // by hand.
    emit type->activated(type->currentIndex());
    EXPECT_EQ(undoSize(), depth);
    type->setCurrentIndex(2);
    emit type->activated(2);
    EXPECT_EQ(line->styleAs<ElLineStyle>()->lineType, 2);
    EXPECT_EQ(undoSize(), depth + 1);
}

TEST_F(LineShapeMenusTest, CircleSquaresTheBoxAndUndoRestoresIt)
{
    const ElDataPtr shape = place(ElData::shape(40, 40));
    shape->frame->size = QSizeF(dots(120), dots(80));
    settle();
    auto* menu = shown<ShapeAttributeMenu>();
    ASSERT_NE(menu, nullptr);
    // The shorter side wins: 120 x 80 dots becomes 80 x 80. The single undo below must bring back
    // both the shape and the 120.
    click(child<QToolButton>(menu, "shapeKind_3"));
    EXPECT_EQ(shape->styleAs<ElShapeStyle>()->shape, 3);
    EXPECT_NEAR(shape->frame->width(), dots(80), 1e-6);
    EXPECT_NEAR(shape->frame->height(), dots(80), 1e-6);
    session->undo();
    EXPECT_EQ(shape->styleAs<ElShapeStyle>()->shape, 0);
    EXPECT_NEAR(shape->frame->width(), dots(120), 1e-6);
}

TEST_F(LineShapeMenusTest, FillHidesTheLineControls)
{
    const ElDataPtr shape = place(ElData::shape(40, 40));
    auto* menu = shown<ShapeAttributeMenu>();
    EXPECT_TRUE(visible(menu, "shapeLineWidth"));
    click(child<QCheckBox>(menu, "shapeFill"));
    settle();
    EXPECT_TRUE(shape->styleAs<ElShapeStyle>()->isFill);
    EXPECT_FALSE(visible(menu, "shapeLineWidth"));
    EXPECT_FALSE(visible(menu, "shapeLineType"));
    click(child<QCheckBox>(menu, "shapeFill"));
    settle();
    EXPECT_TRUE(visible(menu, "shapeLineWidth"));
}

TEST_F(LineShapeMenusTest, LineWidthRaisesTheSidesToTwiceTheWidth)
{
    const ElDataPtr shape = place(ElData::shape(40, 40));
    shape->frame->size = QSizeF(dots(100), dots(16));
    settle();
    // Twice 10 is 20 dots, so the height of 16 grows to 20 while the width of 100 is already large
    // enough and stays.
    typeWidth(shown<ShapeAttributeMenu>(), "shapeLineWidth", 10);
    EXPECT_NEAR(shape->frame->height(), dots(20), 1e-6);
    EXPECT_NEAR(shape->frame->width(), dots(100), 1e-6);
}

} // namespace
} // namespace orv::test
