/*
 * Exercises the undoable edits of page elements, through an editing session as well as by running
 * single actions directly. The central test takes a table of edits and compares stored snapshots
 * of the element before the edit, after it, after undo and after redo. The other tests pin down
 * rules that such a round trip would not explain: how a caption changes a turned box, which kinds
 * refuse rotation, the stacking order on insertion, relative moves, segment angles and widths of
 * merged cells. Tests that use a session open their own, so no undo history is shared between
 * them.
 */
#include "editor/element_actions.h"

#include "base/template_utils_display.h"
#include "base/time_utils.h"
#include "editor/style_actions.h"
#include "editor/table_actions.h"
#include "editor_fixture.h"
#include "model/el_barcode_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_shape_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "render/table_cells.h"

#include <cmath>
#include <functional>

namespace orv {
namespace {

using test::EditorFixture;

// Adds the snapshot helper that the undo test compares with; sessions and the host come from the
// base fixture.
class ElementActionsTest : public EditorFixture
{
protected:
    // The element as it would be stored: every field of frame, style, contents and flags.
    static TElement stored(ElData& element)
    {
        // Returned by value, so later edits of the element cannot change a snapshot already taken.
        // The conversion result is dereferenced unchecked and must therefore hold an element.
        return *ElData::toTElementIfNeeded(element, TemplateUtils::display2PrintRatio());
    }
};

// One row of the undo test. make prepares the element before the first snapshot and may push as
// many actions as it likes; edit must push exactly one, because the test undoes exactly once.
struct EditCase
{
    const char* name;
    std::function<ElDataPtr(EditorSession&)> make;
    std::function<void(EditorSession&, const ElDataPtr&)> edit;
};

// Places a barcode 10 units right of and below the session origin, then sets its type and
// rotation. The style edit goes through the session, so callers that count actions must read the
// stack depth after this call.
ElDataPtr barcodeAt(EditorSession& session, int rotation, int type = ElBarcodeStyle::kCode128)
{
    auto element =
            session.addElementAt(ElementType::Barcode, session.origin().x() + 10, session.origin().y() + 10);
    session.editStyle(element, [&](ElData& e) {
        e.styleAs<ElBarcodeStyle>()->barcodeType = type;
        e.rotate(rotation);
    });
    return element;
}

TEST_F(ElementActionsTest, UndoRestoresTheStoredElementExactlyForEveryKindOfEdit)
{
    // A date that follows the clock takes the time whenever it is stored; a still clock keeps it equal.
    TimeUtils::ScopedClock clock(1'800'000'000'000'000);
    // The make functions capture this point by reference, so it has to stay alive until the loop
    // below has run them.
    const QPointF at(30, 30);
    const std::vector<EditCase> cases = {
            {"text font size",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Text, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editStyle(e, [](ElData& d) { d.styleAs<ElTextStyle>()->fontSize = 48; });
             }},
            {"text typed",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Text, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editContent(e, [](ElData& d) {
                     d.content->setContent(
                             Content(QStringLiteral("a much longer line of text that wraps twice")));
                 });
             }},
            {"barcode caption hidden at 90 degrees",
             [](EditorSession& s) { return barcodeAt(s, 90); },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editStyle(e, [](ElData& d) { d.styleAs<ElBarcodeStyle>()->textPosition = 0; });
             }},
            {"ISBN heading drawn",
             [](EditorSession& s) {
                 // The digits are set here and not in the edit, so the one action under test
                 // covers the heading alone.
                 auto e = barcodeAt(s, 0, 24);
                 s.editContent(e, [](ElData& d) {
                     d.content->setContent(Content(QStringLiteral("9780306406157")));
                 });
                 return e;
             },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editStyle(e, [](ElData& d) { d.styleAs<ElBarcodeStyle>()->drawIsbn = true; });
             }},
            {"ITF-14 border",
             [](EditorSession& s) {
                 auto e = barcodeAt(s, 270, 20);
                 s.editContent(e, [](ElData& d) {
                     d.content->setContent(Content(QStringLiteral("1234567890123")));
                 });
                 return e;
             },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editStyle(e, [](ElData& d) {
                     auto* style = d.styleAs<ElBarcodeStyle>();
                     // Type and border width change inside one edit, so a single undo has to take
                     // back both.
                     style->itfType = 1;
                     style->borderWidth = 12;
                 });
             }},
            {"barcode bar width",
             [](EditorSession& s) { return barcodeAt(s, 180); },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editStyle(e, [](ElData& d) { d.styleAs<ElBarcodeStyle>()->lineWidth = 5; });
             }},
            {"QR module size",
             [&](EditorSession& s) { return s.addElementAt(ElementType::QR, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 s.editStyle(e, [](ElData& d) { d.styleAs<ElQRCodeStyle>()->lineWidth = 9; });
             }},
            {"shape made a circle, its box squared by the panel",
             [&](EditorSession& s) {
                 auto e = s.addElementAt(ElementType::Shape, at.x() + 200, at.y() + 100);
                 // Written straight into the frame with no action, so the first snapshot already
                 // holds 80 x 40. Undo must return to that box and not to the default size of a
                 // new shape.
                 e->frame->size = QSizeF(80, 40);
                 return e;
             },
             [](EditorSession& s, const ElDataPtr& e) {
                 // The edit sets the box itself along with the shape, hence the Keep rule. Undo
                 // has to bring back both the old shape and the 80 x 40 box.
                 s.editStyle(
                         e,
                         [](ElData& d) {
                             d.styleAs<ElShapeStyle>()->shape = 3;
                             d.frame->size = QSizeF(40, 40);
                         },
                         EditorSession::BoxRule::Keep);
             }},
            {"shape resized by the left handle",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Shape, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 // The box has to be read before the frame is touched: recordScale is called with
                 // the element already in its new state and gets the old values from this argument
                 // only.
                 const ElementBox before = ElementBox::of(*e);
                 // Moving x by -12 while widening by 12 leaves the right edge where it was, as a
                 // drag of the left handle does.
                 e->frame->x -= 12;
                 e->frame->size.rwidth() += 12;
                 s.recordScale(e->id, before, ElementBox::of(*e));
             }},
            {"line segment end dragged",
             [&](EditorSession& s) {
                 return s.addElementAt(ElementType::LineSegment, at.x() + 200, at.y() + 100);
             },
             [](EditorSession& s, const ElDataPtr& e) {
                 const ElementBox before = ElementBox::of(*e);
                 auto* segment = e->styleAs<ElLineSegmentStyle>();
                 // The end point and the frame height grow together. The two boxes are the only
                 // old and new values recordScale receives, so they must carry the segment's end
                 // as well, or undo would shrink the frame and leave y2 30 too low.
                 segment->y2 += 30;
                 e->frame->size.rheight() += 30;
                 s.recordScale(e->id, before, ElementBox::of(*e));
             }},
            {"line segment moved by keyboard",
             [&](EditorSession& s) {
                 return s.addElementAt(ElementType::LineSegment, at.x() + 200, at.y() + 100);
             },
             [](EditorSession& s, const ElDataPtr&) { s.moveSelection(ElementState::Left, true); }},
            {"text rotated",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Text, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr&) { s.rotateSelection(90, true); }},
            {"locked",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Date, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr&) { s.lockSelection(true); }},
            {"bold toggled",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Text, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr&) { s.toggleFont(ElementState::Bold); }},
            {"table row added",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Table, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 // The added row changes both the table style and the frame, so the callback needs
                 // the element as well as its style.
                 s.editTable(e,
                             [](ElData& d, ElTableStyle& style) { TableCells::addEndRow(style, *d.frame); });
             }},
            {"table column width",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Table, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 auto* style = e->styleAs<ElTableStyle>();
                 // The old width is read while the arguments are evaluated, before doAction
                 // changes it. The action is run by hand first and then handed to the session, the
                 // order the next two table cases follow too.
                 auto action = std::make_unique<TableColWidthIAction>(
                         e, style->colWidths[1] + 30, style->colWidths[1], style->cells[1]);
                 (void)action->doAction();
                 s.push(std::move(action));
             }},
            {"table row height",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Table, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 auto* style = e->styleAs<ElTableStyle>();
                 // Index 2 needs a new table to have at least three rows. The new height comes
                 // first and the old one second, as with the column width.
                 auto action = std::make_unique<TableRowHeightIAction>(
                         e, style->rowHeights[2] + 16, style->rowHeights[2], style->cells.back());
                 (void)action->doAction();
                 s.push(std::move(action));
             }},
            {"table line width",
             [&](EditorSession& s) { return s.addElementAt(ElementType::Table, at.x() + 200, at.y() + 100); },
             [](EditorSession& s, const ElDataPtr& e) {
                 auto* style = e->styleAs<ElTableStyle>();
                 // Copied before the action runs, since the style would afterwards hold the new
                 // width of 10.
                 const double old = style->lineWidth;
                 auto action = std::make_unique<TableLineWidthIAction>(e, 10, old);
                 (void)action->doAction();
                 s.push(std::move(action));
             }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case keeps the undo stack and the elements of one case out of
        // the next.
        auto session = openSession(newSet(100));
        const ElDataPtr element = c.make(*session);
        ASSERT_NE(element, nullptr);
        // Moving, rotating, locking and toggling bold act on the selection and ignore the element
        // passed to them, so it has to be selected first.
        session->select(element);
        const TElement before = stored(*element);
        // Read after make, whose own actions are already on the stack.
        const int depth = session->actionStack().size();
        c.edit(*session, element);
        // With two actions one undo would stop halfway, and with none it would take back a step of
        // make. Either would blur the comparisons below, so the test stops here.
        ASSERT_EQ(session->actionStack().size(), depth + 1);
        const TElement after = stored(*element);
        // Guards against an edit that changes nothing, for which the undo check would pass without
        // proving anything.
        EXPECT_FALSE(after.sameStoredFields(before));
        ASSERT_TRUE(session->undo().has_value());
        EXPECT_TRUE(stored(*element).sameStoredFields(before));
        ASSERT_TRUE(session->redo().has_value());
        EXPECT_TRUE(stored(*element).sameStoredFields(after));
        drain();
    }
}

TEST_F(ElementActionsTest, BarcodeCaptionChangeFollowsTheRotation)
{
    // Hiding a caption below the bars at 90 degrees narrows the box by the caption band and moves it right
    // by the band; an ISBN heading doubles the depth.
    auto session = openSession(newSet(101));
    // The same style step runs once with a single caption band and once with the doubled depth.
    for (const bool isbn : {false, true}) {
        SCOPED_TRACE(isbn ? "ISBN with heading" : "Code 128");
        auto element = barcodeAt(*session, 90, isbn ? 24 : ElBarcodeStyle::kCode128);
        auto* style = element->styleAs<ElBarcodeStyle>();
        style->drawIsbn = isbn;
        // Two copies that differ in the caption position alone, so nothing else can account for
        // the change of the box.
        auto before = style->clone();
        auto after = style->clone();
        dynamic_cast<ElBarcodeStyle&>(*after).textPosition = 0;
        const ElFrame frame = *element->frame;
        // Measure only the caption step: the bars' own length is refitted afterwards along the other side.
        AttributesAction::applyStyle(*element, *after, *before);
        // Font size and padding are each cut to whole dots before they are added: 20.7 and 2.6
        // give 22, not 23. The factor mm1 / 8 turns dots into pixels, so at 8 pixels per
        // millimetre the band is 22 pixels.
        const double band =
                (std::trunc(style->fontSize) + std::trunc(style->textPadding)) * session->mm1() / 8;
        // With a band of 22 the plain code loses 22 of its width and the ISBN 44, yet x moves by
        // 22 in both cases.
        EXPECT_NEAR(element->frame->width(), frame.width() - (isbn ? 2 : 1) * band, 1e-9);
        EXPECT_NEAR(element->frame->x, frame.x + band, 1e-9);
        // The style to apply comes first and the one it replaces second, so swapping them must
        // undo the step exactly.
        AttributesAction::applyStyle(*element, *before, *after);
        EXPECT_NEAR(element->frame->width(), frame.width(), 1e-9);
        EXPECT_NEAR(element->frame->x, frame.x, 1e-9);
    }
}

TEST_F(ElementActionsTest, RotationRefusesShapesTablesAndSegments)
{
    auto session = openSession(newSet(102));
    for (const ElementType type : {ElementType::Shape, ElementType::Table, ElementType::LineSegment}) {
        SCOPED_TRACE(elementTypeName(type).toStdString());
        // The text could be rotated by itself and stands first in the list, so turning elements
        // one by one up to the refusal would leave it changed.
        auto text = session->addElementAt(ElementType::Text, 100, 100);
        auto other = session->addElementAt(type, 200, 100);
        const ElFrame textFrame = *text->frame;
        RotateAction action({text, other}, 90);
        const ActionResult result = action.doAction();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, QStringLiteral("toastWidgetNoNonsupport"));
        // The refusal covers the whole group: neither the frame nor the rotation of the text may
        // have moved.
        EXPECT_EQ(*text->frame, textFrame);
        EXPECT_EQ(text->style->rotation, 0);
        // Emptied so that the comparison below sees the toasts of this round only, and exactly one
        // of them.
        host.toasts.clear();
        session->selectAll();
        const int depth = session->actionStack().size();
        session->rotateSelection(90, true);
        // A refused action must not reach the stack, or the next undo would appear to do nothing.
        EXPECT_EQ(session->actionStack().size(), depth);
        EXPECT_EQ(host.toasts, QStringList{QStringLiteral("-1 toastWidgetNoNonsupport")});
        // Both elements are still selected and go, so selectAll in the next round finds only its
        // own pair.
        session->deleteSelection();
    }
}

TEST_F(ElementActionsTest, InsertionRuleKeepsBackgroundsFirstAndShapesBehind)
{
    ElementList page;
    auto text = ElData::text(0, 0);
    auto shape = ElData::shape(0, 0);
    auto background = ElData::background(QSizeF(10, 10), QSizeF(10, 10), 0, 0, 0);
    TemplateUtils::insertElements(page, {text});
    TemplateUtils::insertElements(page, {shape, background});
    // The text was inserted first and the shape was passed ahead of the background, so neither the
    // order of calls nor the order within a list decides the result.
    EXPECT_EQ(page, (ElementList{background, shape, text}));

    // Undoing the delete of a text that lay under another puts it back on top.
    auto top = ElData::text(0, 0);
    // Appended directly, past the insertion rule, to give background, shape, text, top.
    page.push_back(top);
    auto container = std::make_shared<ElementList>(page);
    // The container holds its own copy of the list, with the text at index 2. Undo appends the
    // text instead of restoring that index, so it ends up behind top in the list and in front of
    // it on the page.
    DeleteAction remove({text}, container, 1, 1, 1);
    (void)remove.doAction();
    (void)remove.undoAction();
    EXPECT_EQ(container->back(), text);
    drain();
}

TEST_F(ElementActionsTest, MoveUndoIsRelativeToWhereTheElementIs)
{
    auto element = ElData::text(10, 10);
    // Neither action is ever done here: the two moves are applied by hand and only the undo is
    // tested. From (15, 17) the second action takes 7 off y and the first takes 5 off x, which
    // leads back to (10, 10).
    MoveAndAlignAction first({{element, QPointF(5, 0)}});
    MoveAndAlignAction second({{element, QPointF(0, 7)}});
    moveElement(*element, QPointF(5, 0));
    moveElement(*element, QPointF(0, 7));
    (void)second.undoAction();
    (void)first.undoAction();
    EXPECT_EQ(element->frame->x, 10);
    EXPECT_EQ(element->frame->y, 10);
}

TEST_F(ElementActionsTest, SegmentAngleHoldsForUprightAndEmptySegments)
{
    struct Case
    {
        const char* name;
        QLineF segment;
        double degrees;
    };

    // y grows downwards, so a segment that rises on screen has a negative angle. The last three
    // cases have no horizontal extent, where a quotient dy / dx would divide by zero and give NaN
    // for the one without length.
    const Case cases[] = {
            {"level", {0, 0, 10, 0}, 0},
            {"rising to the right", {0, 10, 10, 0}, -45},
            {"falling to the right", {0, 0, 10, 10}, 45},
            {"upright downwards", {5, 0, 5, 20}, 90},
            {"upright upwards", {5, 20, 5, 0}, -90},
            {"no length", {3, 3, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double angle = segmentAngle(c.segment);
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_NEAR(angle * 180 / M_PI, c.degrees, 1e-9);
    }
}

TEST_F(ElementActionsTest, ColumnWidthOfAMergedCellChangesItsFirstColumn)
{
    auto session = openSession(newSet(103));
    auto table = session->addElementAt(ElementType::Table, 100, 100);
    auto* style = table->styleAs<ElTableStyle>();
    // Cells are counted row by row, so with two columns the indices 2 and 3 used below are the
    // second row.
    ASSERT_GE(style->colCount, 2);
    // Merge the second row: the merged cell starts at column 0.
    style->selectedCells = {style->cells[2], style->cells[3]};
    TableCells::combineCells(*style);
    // Has to stop the test on failure, because front() of an empty list is undefined.
    ASSERT_EQ(style->combineCells.size(), 1u);
    const auto merged = style->combineCells.front();
    // The merged cell spans both columns, and its first one, column 0, is expected to take all 40
    // of the change.
    const double old = style->colWidths[0];
    TableColWidthIAction action(table, old + 40, old, merged);
    (void)action.doAction();
    EXPECT_EQ(style->colWidths[0], old + 40);
    (void)action.undoAction();
    EXPECT_EQ(style->colWidths[0], old);
}

} // namespace
} // namespace orv
