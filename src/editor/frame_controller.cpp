/*
 * Turns presses, drags and releases of the pointer into selection changes, geometry edits and
 * recorded steps. A press hit-tests the point, updates the selection and saves the starting box
 * and place. Each move then changes the element directly by the distance since the last event. The
 * release compares the result with what the press saved and hands the session one change for the
 * whole drag. A press with the left button must therefore come before moves and a release, and the
 * canvas view must be current, because hit tests and drag distances are derived from it.
 */
#include "editor/frame_controller.h"

#include "base/event_bus.h"
#include "editor/edit_events.h"
#include "editor/editor_session.h"
#include "editor/table_selection.h"
#include "model/el_barcode_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_qr_code_style.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

bool isBackground(const ElData& element)
{
    return element.type == ElementType::Background;
}

// Reads the frame without a check, so the element must have one.
QRectF boxOf(const ElData& element)
{
    const ElFrame& frame = *element.frame;
    return {frame.x, frame.y, frame.width(), frame.height()};
}

// Projects the point on the segment and clamps the projection to its two ends. For a segment from
// (0, 0) to (10, 0) and the point (13, 4), t is 1.3, clamped to 1, so the distance is 5, measured
// from the end.
double distanceToSegment(const QPointF& point, const QLineF& segment)
{
    const QPointF d = segment.p2() - segment.p1();
    const double lengthSquared = QPointF::dotProduct(d, d);
    double t = 0;
    // A segment of no length keeps t at 0, which avoids a division by zero and measures the
    // distance to its single point.
    if (lengthSquared > 0)
        t = std::clamp(QPointF::dotProduct(point - segment.p1(), d) / lengthSquared, 0.0, 1.0);
    return QLineF(point, segment.p1() + t * d).length();
}

QLineF pointsOf(const ElLineSegmentStyle& style)
{
    return {style.x1, style.y1, style.x2, style.y2};
}

// The transform a view is painted with: unturned box, turned about the frame's centre.
QTransform viewTransform(const ElData& element)
{
    // Maps unturned local coordinates, with the origin at the top left, to the canvas; a point
    // goes through the last translate first. For a vertical style turned by 90 in a 40 × 100 frame
    // at (10, 20), the raw box is 100 × 40 and its corner (0, 0) lands on (50, 20), the top right
    // of the frame.
    const ElFrame& frame = *element.frame;
    const bool vertical = element.style->isVertical();
    const double rawWidth = vertical ? frame.height() : frame.width();
    const double rawHeight = vertical ? frame.width() : frame.height();
    QTransform transform;
    transform.translate(frame.x + frame.width() / 2, frame.y + frame.height() / 2);
    transform.rotate(element.style->rotation / 90 * 90);
    transform.translate(-rawWidth / 2, -rawHeight / 2);
    return transform;
}

void post(auto record)
{
    EventBusExt::getDefault().fire(std::move(record));
}

// Styles without a module size give 0, so two of them compare as equal in recordResize.
double moduleSize(const ElStyle& style)
{
    if (const auto* barcode = dynamic_cast<const ElBarcodeStyle*>(&style))
        return barcode->lineWidth;
    if (const auto* matrix = dynamic_cast<const ElQRCodeStyle*>(&style))
        return matrix->lineWidth;
    return 0;
}

} // namespace

FrameController::FrameController(EditorSession& session)
    : m_session(session)
{}

void FrameController::setView(const QTransform& view)
{
    m_view = view;
}

// A view that can't be inverted gives the identity in Qt, and the point comes back unchanged.
QPointF FrameController::toCanvas(const QPointF& screen) const
{
    return m_view.inverted().map(screen);
}

// The line width is cut to a whole number before scaling: 3.7 at an mm1 of 16 gives 3 × 2 = 6. An
// element that is no segment gives 0.
double FrameController::segmentThickness(const ElData& segment, double mm1)
{
    const auto* style = segment.styleAs<ElLineSegmentStyle>();
    return style != nullptr ? std::trunc(style->lineWidth) * mm1 / 8 : 0;
}

// Acts only while all four coordinates are 0, so calling it again on a laid-out segment changes
// nothing. A frame at (10, 20), 100 wide, with a thickness of 4 gets the points (10, 22) and (110,
// 22), and its height becomes 4.
void FrameController::layoutNewSegment(ElData& segment, double mm1)
{
    auto* style = segment.styleAs<ElLineSegmentStyle>();
    if (style == nullptr || style->x1 != 0 || style->y1 != 0 || style->x2 != 0 || style->y2 != 0)
        return;
    const double t = segmentThickness(segment, mm1);
    ElFrame& frame = *segment.frame;
    frame.size = QSizeF(frame.width(), t);
    style->x1 = frame.x;
    style->y1 = frame.y + t / 2;
    style->x2 = frame.x + frame.width();
    style->y2 = frame.y + t - t / 2;
}

std::vector<std::pair<HandleAlignment, QPointF>> FrameController::handles(const ElData& element) const
{
    std::vector<std::pair<HandleAlignment, QPointF>> result;
    if (!element.state->isSelected || element.state->isLock || element.style == nullptr)
        return result;
    if (const auto* segment = element.styleAs<ElLineSegmentStyle>()) {
        // The order matters: hitTest stores the index in this list as the segment end, 0 for the
        // start and 1 for the end.
        result.emplace_back(HandleAlignment::CenterLeft, m_view.map(QPointF(segment->x1, segment->y1)));
        result.emplace_back(HandleAlignment::CenterRight, m_view.map(QPointF(segment->x2, segment->y2)));
        return result;
    }
    const QRectF box = m_view.mapRect(boxOf(element));
    const int turns = element.style->rotation / 90;
    // Whether a handle is shown depends on the element's own axes, so the test uses the unturned
    // handle. The result carries the turned one, since a resize works on the box as seen on the
    // screen.
    for (const HandleAlignment unturned : ResizeRules::kHandles) {
        if (!ResizeRules::showsHandle(element, unturned))
            continue;
        const HandleAlignment screen = ResizeRules::turnHandle(unturned, turns);
        QPointF point = ResizeRules::handlePoint(screen, box);
        // The inline editor's side handles sit level with its text, below its 20-pixel tool row.
        if (element.type == ElementType::TextEntry)
            point.setY(box.top() + (box.height() + 20) / 2);
        result.emplace_back(screen, point);
    }
    return result;
}

bool FrameController::contains(const ElData& element, const QPointF& canvas) const
{
    if (const auto* segment = element.styleAs<ElLineSegmentStyle>()) {
        // Half the thickness counts on each side, but at least 5 screen pixels, so that a thin
        // line can still be caught. At zoom 2 that floor is 2.5 canvas pixels.
        const double reach = std::max(segmentThickness(element, m_session.mm1()) / 2, 5 / zoom());
        return distanceToSegment(canvas, pointsOf(*segment)) <= reach;
    }
    return boxOf(element).contains(canvas);
}

// The point is taken back into the table's unturned coordinates, so a turned table is searched
// along its own rows and columns.
ElDataPtr FrameController::cellUnder(const ElData& table, const QPointF& canvas) const
{
    return TableSelection::cellAt(table, viewTransform(table).inverted().map(canvas));
}

// Handles are compared in screen pixels and bodies in canvas pixels. Handles go first because they
// reach beyond the box and may lie over another element; the inline editor comes next, before the
// page's elements.
FrameController::Hit FrameController::hitTest(const QPointF& screen) const
{
    Hit hit;
    const std::vector<ElDataPtr>& selected = m_session.selection();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const ElDataPtr& element = *it;
        const bool segment = element->styleAs<ElLineSegmentStyle>() != nullptr;
        const auto points = handles(*element);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF d = points[i].second - screen;
            if (std::abs(d.x()) <= kHandleReach && std::abs(d.y()) <= kHandleReach) {
                hit.element = element;
                if (segment)
                    hit.segmentEnd = static_cast<int>(i);
                else
                    hit.handle = points[i].first;
                return hit;
            }
        }
    }
    const QPointF canvas = toCanvas(screen);
    if (const auto& editor = m_session.inlineEditor(); editor && contains(*editor, canvas)) {
        hit.element = editor;
        return hit;
    }
    const auto& elements = m_session.elements();
    // Walks from the back of the list, so of two overlapping elements the later one wins.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const ElData& element = **it;
        if (!element.state->isVisible || !contains(element, canvas))
            continue;
        hit.element = *it;
        if (element.type == ElementType::Table)
            hit.cell = cellUnder(element, canvas);
        return hit;
    }
    return hit;
}

FrameController::Press FrameController::press(const QPointF& screen, Qt::MouseButton button)
{
    Press result;
    // Drops what an earlier drag left behind before the hit test, so a press that hits nothing
    // leaves no active element.
    m_element.reset();
    m_cell.reset();
    m_handle.reset();
    m_segmentEnd.reset();
    m_moving = false;
    m_guideLines.clear();
    const Hit hit = hitTest(screen);
    if (!hit.element) {
        if (button == Qt::LeftButton)
            m_session.select(nullptr);
        return result;
    }
    const ElDataPtr& element = hit.element;
    result.element = element;
    if (auto* segment = element->styleAs<ElLineSegmentStyle>(); segment && segment->x1 > segment->x2) {
        std::swap(segment->x1, segment->x2);
        std::swap(segment->y1, segment->y2);
    }
    ElFrame& frame = *element->frame;
    frame.dragX = frame.x;
    frame.dragY = frame.y;
    m_startPosition = QPointF(frame.x, frame.y);
    m_pressScreen = screen;
    m_lastScreen = screen;
    // Saved before any move, as the box that recordResize takes for the state before the drag.
    m_boxBefore = ElementBox::of(*element);
    if (hit.cell) {
        m_cell = hit.cell;
        post(TablePointerDownEvent{{}, hit.cell});
    }
    const bool secondary = button == Qt::RightButton;
    // A right press on an element that is already selected keeps the selection as it is, so a
    // group stays together for the menu.
    if (!(secondary && element->state->isSelected))
        m_session.select(element);
    if (secondary) {
        const bool segment = element->type == ElementType::LineSegment;
        result.menu = segment || (element->type != ElementType::TextEntry && !isBackground(*element));
        return result;
    }
    if (button != Qt::LeftButton)
        return result;
    // Only a left press gets this far. Other buttons leave m_element empty, so the moves that
    // follow return false and the release records nothing.
    m_element = element;
    m_handle = hit.handle;
    m_segmentEnd = hit.segmentEnd;
    // Only barcodes and QR codes can change their module size in a resize, so the style is copied
    // for a handle press on those two kinds alone.
    m_styleBefore.reset();
    if (m_handle && (element->type == ElementType::Barcode || element->type == ElementType::QR))
        m_styleBefore = element->style->clone();
    return result;
}

// Needs m_segmentEnd to be set; the frame is then rebuilt from both points.
void FrameController::moveSegmentEnd(ElData& segment, double dx, double dy)
{
    auto* style = segment.styleAs<ElLineSegmentStyle>();
    if (style == nullptr)
        return;
    if (*m_segmentEnd == 0) {
        style->x1 += dx;
        style->y1 += dy;
    } else {
        style->x2 += dx;
        style->y2 += dy;
    }
    const double t = segmentThickness(segment, m_session.mm1());
    ElFrame& frame = *segment.frame;
    // The thickness keeps the frame from collapsing when the line is upright or level. Points (10,
    // 22) and (110, 62) with a thickness of 4 give a 100 × 44 frame at (10, 20).
    frame.size = QSizeF(std::max(std::abs(style->x2 - style->x1), t), std::abs(style->y2 - style->y1) + t);
    frame.x = std::min(style->x1, style->x2);
    frame.y = std::min(style->y1, style->y2) - t / 2;
}

// Runs after move() has shifted the dragged element. An element dragged alone is snapped; in a
// group the others follow by the same step and nothing snaps.
void FrameController::dragBy(double dx, double dy)
{
    ElData& element = *m_element;
    m_guideLines.clear();
    if (element.type == ElementType::TextEntry)
        return;
    const auto& selection = m_session.selection();
    if (selection.size() < 2) {
        // Taken after the pointer step, so the shift below holds just what the snap added.
        const QPointF before(element.frame->x, element.frame->y);
        m_guideLines = Snapping::snap(m_session.elements(), element, m_session.guidesOn(), m_session.mm1());
        // A segment's end points follow its frame wherever the snap put it.
        if (auto* segment = element.styleAs<ElLineSegmentStyle>()) {
            const QPointF shift = QPointF(element.frame->x, element.frame->y) - before;
            segment->x1 += shift.x();
            segment->x2 += shift.x();
            segment->y1 += shift.y();
            segment->y2 += shift.y();
        }
        return;
    }
    for (const auto& other : selection) {
        // The dragged element is skipped because move() has already shifted it; a second step
        // would pull it away from the group.
        if (other->id != element.id) {
            m_lastChange |= boxOf(*other);
            moveElement(*other, QPointF(dx, dy));
            m_lastChange |= boxOf(*other);
        }
    }
    // A group drag doesn't snap, so alignment marks from an earlier drag must not stay on.
    for (const auto& any : m_session.elements())
        any->state->isAligned = false;
}

// A resize that left the module size alone is recorded as a change of box only.
void FrameController::recordResize(const ElDataPtr& element)
{
    const auto before = std::exchange(m_styleBefore, nullptr);
    if (!before || moduleSize(*before) == moduleSize(*element->style)) {
        m_session.recordScale(element->id, m_boxBefore, ElementBox::of(*element));
        return;
    }
    if (std::ranges::find(m_session.selection(), element) == m_session.selection().end())
        return;
    // The module size followed the width: the step keeps style and box together, so undo gives back both.
    const auto after = element->style->clone();
    const ElementBox boxAfter = ElementBox::of(*element);
    // The element goes back to its state at the press, because editStyle is given a function that
    // makes the change itself and has to start from the old style and box.
    element->style->copyStyle(*before);
    m_boxBefore.applyTo(*element);
    m_session.editStyle(
            element,
            [&after, &boxAfter](ElData& target) {
                target.style->copyStyle(*after);
                boxAfter.applyTo(target);
            },
            EditorSession::BoxRule::Keep);
}

bool FrameController::move(const QPointF& screen)
{
    if (!m_element)
        return false;
    ElData& element = *m_element;
    // Pointer travel becomes canvas pixels: 20 screen pixels at zoom 2 move the element by 10.
    const QPointF delta = (screen - m_lastScreen) / zoom();
    // Updated before the early returns, so travel that was refused is not added to a later step.
    m_lastScreen = screen;
    if (isBackground(element) || element.state->isLock || delta.isNull())
        return false;
    // Starts with the old box and is joined with the new one below, so a repaint of this area also
    // clears the place the element left.
    m_lastChange = boxOf(element);
    const double mm1 = m_session.mm1();
    if (m_segmentEnd) {
        moveSegmentEnd(element, delta.x(), delta.y());
    } else if (m_handle) {
        if (element.type == ElementType::TextEntry)
            ResizeRules::resizeTextEntry(element, *m_handle, delta.x(), zoom(), mm1);
        else
            ResizeRules::resize(element, *m_handle, delta.x(), delta.y(), mm1);
    } else if (element.state->isMovable) {
        m_moving = true;
        // The element takes the pointer step before dragBy, which snaps from the new place.
        moveElement(element, delta);
        element.frame->dragX += delta.x();
        element.frame->dragY += delta.y();
        dragBy(delta.x(), delta.y());
    } else {
        return false;
    }
    m_lastChange |= boxOf(element);
    post(RefreshElementSizeEvent{});
    return true;
}

void FrameController::release(const QPointF& screen)
{
    // No left drag is under way, as after a right press or a press on empty canvas.
    if (!m_element) {
        m_cell.reset();
        return;
    }
    // Emptied before the session calls and events below, so active() is already false while they
    // run; the local pointer is used from here on.
    const ElDataPtr element = std::exchange(m_element, nullptr);
    const ElDataPtr cell = std::exchange(m_cell, nullptr);
    ElFrame& frame = *element->frame;
    frame.dragX = frame.x;
    frame.dragY = frame.y;
    const bool wasMoving = std::exchange(m_moving, false);
    m_guideLines.clear();
    const bool editor = element->type == ElementType::TextEntry;
    // The inline editor is not part of the page: where it sits is not an edit of the page.
    if (!editor) {
        // Reads m_handle and m_segmentEnd, which is why they are reset only after the recording.
        if (resizing()) {
            recordResize(element);
        } else {
            // Measured from the press to the final place, snaps included. A drag that ends where
            // it began records no move.
            const QPointF offset = QPointF(frame.x, frame.y) - m_startPosition;
            if (!offset.isNull())
                m_session.recordMove(element->id, offset);
        }
    }
    m_handle.reset();
    m_segmentEnd.reset();
    const QPointF travel = screen - m_pressScreen;
    // Both directions must stay under the slop: travel of (4, -4) still counts as a click, (5, 0)
    // does not.
    if (!m_session.pressSelected() && std::abs(travel.x()) < kClickSlop && std::abs(travel.y()) < kClickSlop)
        m_session.releaseWithoutMove(element);
    // A double-clicked cell goes before its table, and at most one double-click event is posted.
    if (cell && cell->isDoubleClick()) {
        post(DoubleClickEvent{{}, cell, m_session.setId()});
    } else if (element->isDoubleClick()
               && (element->type == ElementType::Text || element->type == ElementType::QR
                   || element->type == ElementType::Barcode)) {
        post(DoubleClickEvent{{}, element, m_session.setId()});
    }
    // Only a drag of the body sets m_moving, so a resize posts no page refresh here.
    if (wasMoving)
        post(RefreshPageEvent{});
}

} // namespace orv
