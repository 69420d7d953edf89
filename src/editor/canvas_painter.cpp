/*
 * Paints the editor canvas in two passes. The first draws the page under the view transform:
 * elements, then the grid, then the guides of a running move. The second draws borders, lock
 * badges and handles without that transform, mapping positions through the view instead, so these
 * marks keep their size at any zoom. The session supplies the elements and settings, and the frame
 * controller supplies the handles, guides and moving state. The picture shown when adding an
 * element is painted separately.
 */
#include "editor/canvas_painter.h"

#include "editor/aligning_line_view.h"
#include "editor/editor_session.h"
#include "editor/frame_controller.h"
#include "model/el_line_segment_style.h"
#include "render/el_widget.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace orv::CanvasPainter {
namespace {

// Needs an element with a frame. The box is in canvas units, so callers map it through the view
// before comparing it with widget coordinates.
QRectF boxOf(const ElData& element)
{
    const ElFrame& frame = *element.frame;
    return {frame.x, frame.y, frame.width(), frame.height()};
}

// All parts are fractions of the badge, so it scales as a whole; only the 2-pixel corner radius is
// fixed.
void paintLockBadge(QPainter& painter, const QRectF& badge)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor red(0xE5, 0x39, 0x35);
    const QRectF body(badge.left() + badge.width() * 0.2,
                      badge.top() + badge.height() * 0.45,
                      badge.width() * 0.6,
                      badge.height() * 0.45);
    painter.setPen(QPen(red, badge.width() * 0.1));
    painter.setBrush(Qt::NoBrush);
    const QRectF shackle(body.left() + body.width() * 0.18,
                         badge.top() + badge.height() * 0.12,
                         body.width() * 0.64,
                         badge.height() * 0.6);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right, so 0 to 180 *
    // 16 is the upper half. The shackle is drawn first and the body covers its ends.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawRoundedRect(body, 2, 2);
    painter.restore();
}

// One handle drawn once: a selection shows up to eight per element and every repaint draws them all.
const QImage& handleImage()
{
    static const QImage image = [] {
        const int side = static_cast<int>(kHandleDiameter);
        QImage disc(side, side, QImage::Format_ARGB32_Premultiplied);
        disc.fill(Qt::transparent);
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor::fromRgba(kHandleRing), 1));
        painter.setBrush(QColor::fromRgba(kHandleFill));
        // The radius is half a pixel short because the 1-pixel ring is centred on the outline; at
        // full radius its outer half would be cut off by the image edge.
        painter.drawEllipse(
                QPointF(side / 2.0, side / 2.0), kHandleDiameter / 2 - 0.5, kHandleDiameter / 2 - 0.5);
        return disc;
    }();
    return image;
}

// Draws in widget coordinates and expects a painter without the view applied. The zoom is read
// from m11, which holds for a view that scales and moves but does not rotate.
void paintFrame(QPainter& painter,
                const ElData& element,
                const EditorSession& session,
                const FrameController& frames,
                const QTransform& view)
{
    const ElState& state = *element.state;
    const bool moving = frames.elementMoving();
    const double zoom = view.m11();
    QColor border;
    // Selection wins over alignment, and its colour tells locked from unlocked. A TextEntry gets
    // no selection border but can still turn green when aligned during a move.
    if (state.isSelected && element.type != ElementType::TextEntry)
        border = QColor::fromRgba(state.isLock ? kRedAccent : kBlueAccent);
    else if (state.isAligned && moving)
        border = QColor::fromRgba(kLightGreen);
    painter.save();
    if (border.isValid()) {
        QPen pen(border, kBorder);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setBrush(Qt::NoBrush);
        if (const auto* segment = element.styleAs<ElLineSegmentStyle>()) {
            // The hit bar: as long as the segment, as thick as its line, drawn at half opacity.
            const QLineF line(view.map(QPointF(segment->x1, segment->y1)),
                              view.map(QPointF(segment->x2, segment->y2)));
            // The thickness is scaled to the screen but never falls below the border width, so the
            // bar of a hairline segment stays visible when zoomed out.
            const double thickness =
                    std::max(FrameController::segmentThickness(element, session.mm1()) * zoom, kBorder);
            painter.setOpacity(0.5);
            painter.setPen(pen);
            painter.translate(line.p1());
            // QLineF measures angles anticlockwise and the painter rotates clockwise, hence the
            // minus. A segment pointing straight down has angle 270; rotating by -270 turns the x
            // axis downwards, and the bar can be drawn as a plain rectangle from the origin.
            painter.rotate(-line.angle());
            painter.drawRect(QRectF(0, -thickness / 2, line.length(), thickness));
            // The badge and handles below use plain widget positions at full opacity, so both
            // settings must be undone before going on.
            painter.resetTransform();
            painter.setOpacity(1);
        } else {
            painter.setPen(pen);
            const QRectF box = view.mapRect(boxOf(element));
            // Moved inwards by half the pen width, so that the border's outer edge lies on the box
            // instead of beyond it.
            painter.drawRect(box.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
        }
    }
    if (state.isSelected && state.isLock && element.type != ElementType::TextEntry) {
        const QRectF box = view.mapRect(boxOf(element));
        const bool heightFollows = ResizeRules::resizesHeight(element);
        // An element whose height can be resized has the badge in its bottom right corner.
        // Otherwise the badge sits at the right edge, centred on the height, which keeps it in
        // line with a flat element.
        const QPointF corner = heightFollows ? box.bottomRight() - QPointF(kBadge, kBadge)
                                             : QPointF(box.right() - kBadge, box.center().y() - kBadge / 2);
        paintLockBadge(painter, QRectF(corner, QSizeF(kBadge, kBadge)));
    }
    // The controller decides which handles an element has, possibly none. It gives their centres,
    // while drawImage wants the top left corner, hence the shift by half a diameter.
    for (const auto& handle : frames.handles(element))
        painter.drawImage(handle.second - QPointF(kHandleDiameter / 2, kHandleDiameter / 2), handleImage());
    painter.restore();
}

} // namespace

// The pointer marks the top left corner of the picture, not its centre.
void paintAddPicture(QPainter& painter, ElementType kind, const QPointF& pointer)
{
    const QRectF box(pointer, QSizeF(kAddPicture, kAddPicture));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor::fromRgba(kHandleRing), 1.5));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    const QRectF inner = box.adjusted(7, 7, -7, -7);
    switch (kind) {
    case ElementType::Line:
        painter.drawLine(QPointF(inner.left(), inner.center().y()),
                         QPointF(inner.right(), inner.center().y()));
        break;
    case ElementType::Shape:
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
        break;
    case ElementType::Barcode:
        // Six bars have five gaps between them, so dividing by 5 puts the first bar on the left
        // edge and the last on the right.
        for (int i = 0; i < 6; ++i) {
            const double x = inner.left() + i * inner.width() / 5;
            painter.drawLine(QPointF(x, inner.top()), QPointF(x, inner.bottom()));
        }
        break;
    case ElementType::Table:
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
        painter.drawLine(QPointF(inner.center().x(), inner.top()),
                         QPointF(inner.center().x(), inner.bottom()));
        painter.drawLine(QPointF(inner.left(), inner.center().y()),
                         QPointF(inner.right(), inner.center().y()));
        break;
    // Kinds without a drawing of their own show letters; one missing from the table shows "T", so
    // a new kind appears as text until it is given a sign or a case.
    default: {
        static const QHash<ElementType, QString> signs = {{ElementType::Image, QStringLiteral("I")},
                                                          {ElementType::QR, QStringLiteral("QR")},
                                                          {ElementType::Logo, QStringLiteral("L")},
                                                          {ElementType::Date, QStringLiteral("D")},
                                                          {ElementType::Excel, QStringLiteral("X")}};
        QFont font = painter.font();
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, signs.value(kind, QStringLiteral("T")));
        break;
    }
    }
    painter.restore();
}

// The grid object is passed in by the caller so that its cached dots survive from one repaint to
// the next.
void paint(QPainter& painter,
           const QRect& dirty,
           EditorSession& session,
           const FrameController& frames,
           const QTransform& view,
           AligningLineView& grid)
{
    painter.save();
    painter.fillRect(dirty, QColor::fromRgba(kCanvasGrey));
    const QSizeF area = session.canvasSize();
    const double mm1 = session.mm1();
    const double zoom = view.m11();
    // Combined with the transform already on the painter, not replacing it. From here on
    // coordinates are canvas units, and the clip below keeps elements from spilling over the page
    // edge.
    painter.setTransform(view, true);
    painter.setClipRect(QRectF(QPointF(0, 0), area), Qt::IntersectClip);
    RenderContext context = session.renderContext(zoom);
    context.elementMoving = frames.elementMoving();
    // The dirty area is taken back to canvas units for the culling test. At zoom 2 without pan,
    // 100 to 200 becomes 50 to 100, and the margin widens it to 49 to 101 so that edge pixels are
    // not missed.
    const QRectF canvasDirty = view.inverted().mapRect(QRectF(dirty)).adjusted(-1, -1, 1, 1);
    for (const auto& element : session.elements()) {
        if (!element->state->isVisible || element->frame == nullptr)
            continue;
        // Must come before the box is read, so that the culling below uses the segment's frame as
        // the layout leaves it.
        if (element->type == ElementType::LineSegment)
            FrameController::layoutNewSegment(*element, mm1);
        const QRectF box = boxOf(*element);
        // An empty box is let through because QRectF reports no intersection for a zero width or
        // height; without the exception such an element would never be prepared or painted.
        if (!box.isEmpty() && !box.intersects(canvasDirty))
            continue;
        ElWidget::prepare(*element, context);
        ElWidget::paint(painter, *element, context);
    }
    // Painted after the elements, so the dots stay visible on top of them. The template set is
    // dereferenced here, so the grid may be on only while there is one.
    if (session.gridOn()) {
        const auto& set = *session.templateSet();
        grid.paintGrid(painter, QSizeF(set.getWidthInMM(), set.getHeightInMM()), mm1, area);
    }
    if (frames.elementMoving())
        AligningLineView::paintGuides(painter, frames.guideLines(), zoom);
    // Drops the view and the page clip together, which lets handles and badges show outside the
    // page.
    painter.restore();
    painter.save();
    painter.setClipRect(dirty);
    // Frames, badges and handles reach this far outside their box.
    const QRectF reach = QRectF(dirty).adjusted(-kBadge, -kBadge, kBadge, kBadge);
    for (const auto& element : session.elements()) {
        if (!element->state->isVisible || element->type == ElementType::Background)
            continue;
        // The 1-pixel margin gives flat boxes, such as that of a horizontal line, some area;
        // otherwise they would never intersect and would lose their frame.
        if (view.mapRect(boxOf(*element)).adjusted(-1, -1, 1, 1).intersects(reach))
            paintFrame(painter, *element, session, frames, view);
    }
    // The inline editor is framed last, above all other marks, and without a dirty test; the clip
    // limits what is actually drawn.
    if (const auto& editor = session.inlineEditor())
        paintFrame(painter, *editor, session, frames, view);
    painter.restore();
}

} // namespace orv::CanvasPainter
