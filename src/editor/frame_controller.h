#pragma once

#include "editor/element_box.h"
#include "editor/resize_rules.h"
#include "editor/snapping.h"
#include "model/el_data.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

namespace orv {

class EditorSession;

/// The pointer side of the editing frames: hit tests through the canvas's view, one drag state, and the
/// session calls a press, a drag and a release make. Points are screen (widget) pixels; the element frames
/// are canvas pixels at zoom 1, which the view maps to the screen.
class FrameController
{
public:
    /// A handle catches the pointer this many screen pixels around its centre.
    static constexpr double kHandleReach = 10;
    /// A release closer than this to its press, in both directions, is a click.
    static constexpr double kClickSlop = 5;

    explicit FrameController(EditorSession& session);

    /// The canvas-to-screen transform (a scale by the zoom and a shift).
    void setView(const QTransform& view);

    [[nodiscard]] const QTransform& view() const { return m_view; }

    [[nodiscard]] double zoom() const { return m_view.m11() > 0 ? m_view.m11() : 1; }

    struct Hit
    {
        ElDataPtr element;
        /// The screen place of the handle under the pointer.
        std::optional<HandleAlignment> handle;
        /// A line segment's end handle: 0 the start, 1 the end.
        std::optional<int> segmentEnd;
        /// The table cell under the pointer.
        ElDataPtr cell;
    };

    /// What lies under a screen point: handles of selected elements first, then the topmost element.
    [[nodiscard]] Hit hitTest(const QPointF& screen) const;

    /// The handles an element shows now (selected, unlocked), as screen places and screen points.
    [[nodiscard]] std::vector<std::pair<HandleAlignment, QPointF>> handles(const ElData& element) const;

    struct Press
    {
        ElDataPtr element;
        /// The element menu should open (a right click on an element that is no background or editor).
        bool menu = false;
    };

    /// A press of `button` at a screen point.
    Press press(const QPointF& screen, Qt::MouseButton button);
    /// The pointer moved with the button held; true when something changed.
    bool move(const QPointF& screen);
    /// The button was released.
    void release(const QPointF& screen);

    [[nodiscard]] bool active() const { return m_element != nullptr; }

    [[nodiscard]] bool elementMoving() const { return m_moving; }

    [[nodiscard]] bool resizing() const { return m_handle.has_value() || m_segmentEnd.has_value(); }

    [[nodiscard]] const ElDataPtr& dragged() const { return m_element; }

    [[nodiscard]] const std::vector<AligningOffset>& guideLines() const { return m_guideLines; }

    /// The canvas area the last move changed (boxes before and after), for a partial repaint.
    [[nodiscard]] QRectF lastChange() const { return m_lastChange; }

    /// A segment saved with no points yet gets them from its frame: level, at mid-thickness.
    static void layoutNewSegment(ElData& segment, double mm1);
    /// A segment's thickness in canvas pixels.
    [[nodiscard]] static double segmentThickness(const ElData& segment, double mm1);

private:
    [[nodiscard]] QPointF toCanvas(const QPointF& screen) const;
    [[nodiscard]] bool contains(const ElData& element, const QPointF& canvas) const;
    [[nodiscard]] ElDataPtr cellUnder(const ElData& table, const QPointF& canvas) const;
    void moveSegmentEnd(ElData& segment, double dx, double dy);
    void dragBy(double dx, double dy);
    void recordResize(const ElDataPtr& element);

    EditorSession& m_session;
    QTransform m_view;

    ElDataPtr m_element;
    ElDataPtr m_cell;
    std::optional<HandleAlignment> m_handle;
    std::optional<int> m_segmentEnd;
    QPointF m_pressScreen;
    QPointF m_lastScreen;
    QPointF m_startPosition;
    ElementBox m_boxBefore;
    /// The style of a code at a handle press: a resize may change its module size.
    std::unique_ptr<ElStyle> m_styleBefore;
    bool m_moving = false;
    std::vector<AligningOffset> m_guideLines;
    QRectF m_lastChange;
};

} // namespace orv
