/*
 * Computes where a scrollbar's track and thumb lie, paints them and answers hit tests. The scroll
 * metrics give the thumb length, then its offset, and layout() turns both into rectangles. paint()
 * runs layout() first and draws nothing if it fails. The hit tests read the stored rectangles, so
 * they report no hit until a layout has succeeded.
 */
#include "kit/desktop_scrollbar_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orv::kit {
namespace {

// A touch may start on a thumb thinner than a finger: the square a fingertip covers.
constexpr double kMinInteractiveSize = 48.0;

int lerpChannel(int a, int b, double t)
{
    // The cast drops the fraction: halfway from 10 to 21 gives 15. The clamp keeps the channel
    // valid when t lies outside 0 to 1.
    return std::clamp(static_cast<int>(a + (b - a) * t), 0, 255);
}

} // namespace

bool isVertical(AxisDirection direction)
{
    return direction == AxisDirection::Down || direction == AxisDirection::Up;
}

bool isReversed(AxisDirection direction)
{
    return direction == AxisDirection::Up || direction == AxisDirection::Left;
}

double ScrollMetrics::extentBefore() const
{
    return std::max(pixels - minScrollExtent, 0.0);
}

double ScrollMetrics::extentInside() const
{
    // Overscroll on either end reduces the visible content: a viewport of 400 scrolled to 50
    // before the start shows 350.
    return viewportDimension - std::clamp(minScrollExtent - pixels, 0.0, viewportDimension)
           - std::clamp(pixels - maxScrollExtent, 0.0, viewportDimension);
}

double ScrollMetrics::extentAfter() const
{
    return std::max(maxScrollExtent - pixels, 0.0);
}

QColor ColorTransition::at(double t) const
{
    return QColor(lerpChannel(from.red(), to.red(), t),
                  lerpChannel(from.green(), to.green(), t),
                  lerpChannel(from.blue(), to.blue(), t),
                  lerpChannel(from.alpha(), to.alpha(), t));
}

double DesktopScrollbarPainter::mainAxisPadding() const
{
    if (!m_metrics)
        return 0.0;
    return isVertical(m_metrics->axisDirection) ? padding.top() + padding.bottom()
                                                : padding.left() + padding.right();
}

double DesktopScrollbarPainter::trackExtent() const
{
    // Negative when the padding exceeds the viewport; layout() refuses that case.
    return m_metrics ? m_metrics->viewportDimension - mainAxisPadding() : 0.0;
}

double DesktopScrollbarPainter::thumbExtent() const
{
    if (!m_metrics)
        return 0.0;
    const ScrollMetrics& m = *m_metrics;
    const double pad = mainAxisPadding();
    const double track = trackExtent();
    const double totalContent = m.maxScrollExtent - m.minScrollExtent + m.viewportDimension;
    const double denominator = totalContent - pad;
    // With no content length left after padding, everything counts as visible and the thumb fills
    // the track.
    const double visible =
            denominator > 0 ? std::clamp((m.extentInside() - pad) / denominator, 0.0, 1.0) : 1.0;
    const double thumb = std::max(std::min(track, minOverscrollLength), track * visible);
    // A track shorter than minLength lowers the minimum, so the thumb cannot outgrow it.
    const double safeMinimum = std::min(minLength, track);
    double before = m.extentBefore();
    double after = m.extentAfter();
    if (isReversed(m.axisDirection))
        std::swap(before, after);
    if (before > 0 && after > 0)
        return std::clamp(thumb, safeMinimum, std::max(track, safeMinimum));
    const double overscrolled = m.viewportDimension > 0
                                        ? std::clamp(1.0 - m.extentInside() / m.viewportDimension, 0.0, 0.2)
                                        : 0.0;
    // At an end the minimum shrinks with overscroll: 360 visible of 400 is 10 percent and halves
    // it, and 20 percent or more removes it. The thumb then still has minOverscrollLength as its
    // floor, capped by the track.
    const double low = safeMinimum * (1.0 - overscrolled / 0.2);
    return std::clamp(thumb, low, std::max(track, low));
}

// The offset excludes padding. With a track of 400, a thumb of 100 and a position of 600 out of
// 1200, it is 0.5 * 300 = 150. Reversed axes count from the far end, and content that cannot
// scroll counts as at its start.
double DesktopScrollbarPainter::scrollToTrack(double thumbExtent) const
{
    if (!m_metrics)
        return 0.0;
    const ScrollMetrics& m = *m_metrics;
    const double scrollable = m.maxScrollExtent - m.minScrollExtent;
    double past = scrollable > 0 ? std::clamp((m.pixels - m.minScrollExtent) / scrollable, 0.0, 1.0) : 0.0;
    if (isReversed(m.axisDirection))
        past = 1.0 - past;
    return past * (trackExtent() - thumbExtent);
}

// Converts a distance along the track into a scroll distance: with the numbers of scrollToTrack(),
// 150 gives 1200 * 150 / 300 = 600. The sign of delta is kept whatever the axis direction.
double DesktopScrollbarPainter::trackToScroll(double delta) const
{
    if (!m_metrics)
        return 0.0;
    const double room = trackExtent() - thumbExtent();
    // A thumb that fills the track has nowhere to move, and dividing by this room would fail.
    if (room <= 0)
        return 0.0;
    return (m_metrics->maxScrollExtent - m_metrics->minScrollExtent) * delta / room;
}

// On false the rectangles keep their earlier values, so callers must check the result before using
// them for drawing.
bool DesktopScrollbarPainter::layout(QSizeF size)
{
    if (!m_metrics || m_metrics->viewportDimension <= mainAxisPadding() || trackExtent() <= 0)
        return false;
    const double thumb = thumbExtent();
    const bool vertical = isVertical(m_metrics->axisDirection);
    m_thumbOffset = scrollToTrack(thumb) + (vertical ? padding.top() : padding.left());
    if (std::isinf(m_metrics->maxScrollExtent))
        return false;
    if (vertical) {
        const double x = rightToLeft ? padding.left() : size.width() - thickness - padding.right();
        m_trackRect = QRectF(x, 0, thickness, trackExtent());
        m_thumbRect = QRectF(x, m_thumbOffset, thickness, thumb);
    } else {
        const double y = size.height() - thickness - padding.bottom();
        m_trackRect = QRectF(0, y, trackExtent(), thickness);
        m_thumbRect = QRectF(m_thumbOffset, y, thumb, thickness);
    }
    return true;
}

void DesktopScrollbarPainter::paint(QPainter& painter, QSizeF size, double thumbAnimation, double opacity)
{
    if (!layout(size))
        return;
    if (trackColor)
        painter.fillRect(*m_trackRect, *trackColor);
    QColor color = thumbColor.at(thumbAnimation);
    // Opacity scales the colour's own alpha: 200 at 0.5 becomes 100.
    color.setAlpha(static_cast<int>(std::lround(color.alpha() * std::clamp(opacity, 0.0, 1.0))));
    painter.fillRect(*m_thumbRect, color);
}

bool DesktopScrollbarPainter::hitTest(QPointF position, bool visible) const
{
    return m_thumbRect && visible && m_thumbRect->contains(position);
}

// The caller must have checked m_thumbRect, which the touch case dereferences.
bool DesktopScrollbarPainter::interactive(const std::optional<QRectF>& area,
                                          QPointF position,
                                          PointerKind kind) const
{
    if (!area)
        return false;
    QRectF region = *area;
    if (kind == PointerKind::Touch) {
        QRectF square(0, 0, kMinInteractiveSize, kMinInteractiveSize);
        square.moveCenter(m_thumbRect->center());
        // united() gives the bounding rectangle of both, so a thumb 8 wide gains 20 on each side
        // for touch, while a longer thumb keeps its full length.
        region = region.united(square);
    }
    return region.contains(position);
}

// A point on the track beside the thumb counts as a hit here, unlike in
// hitTestOnlyThumbInteractive().
bool DesktopScrollbarPainter::hitTestInteractive(QPointF position, PointerKind kind, bool visible) const
{
    if (!m_thumbRect || !visible)
        return false;
    return interactive(m_trackRect ? m_trackRect : m_thumbRect, position, kind);
}

bool DesktopScrollbarPainter::hitTestOnlyThumbInteractive(QPointF position,
                                                          PointerKind kind,
                                                          bool visible) const
{
    if (!m_thumbRect || !visible)
        return false;
    return interactive(m_thumbRect, position, kind);
}

} // namespace orv::kit
