#pragma once

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace orv::kit {

enum class AxisDirection
{
    Down,
    Up,
    Right,
    Left
};

[[nodiscard]] bool isVertical(AxisDirection direction);
[[nodiscard]] bool isReversed(AxisDirection direction);

/// Where a scroll view stands, in pixels along its axis.
struct ScrollMetrics
{
    double minScrollExtent = 0.0;
    double maxScrollExtent = 0.0;
    double pixels = 0.0;
    double viewportDimension = 0.0;
    AxisDirection axisDirection = AxisDirection::Down;

    [[nodiscard]] double extentBefore() const;
    [[nodiscard]] double extentInside() const;
    [[nodiscard]] double extentAfter() const;
};

enum class PointerKind
{
    Mouse,
    Touch
};

/// A blend of two colours, shown at the progress of the thumb's colour animation.
struct ColorTransition
{
    QColor from;
    QColor to;

    [[nodiscard]] QColor at(double t) const;
};

/// Geometry, drawing and hit testing of the kit's scrollbar over a view of a given size. Lengths are
/// logical pixels; positions are in the coordinates of the view the bar is drawn over.
class DesktopScrollbarPainter
{
public:
    void update(const ScrollMetrics& metrics) { m_metrics = metrics; }

    [[nodiscard]] const std::optional<ScrollMetrics>& metrics() const { return m_metrics; }

    double thickness = 4.0;
    double minLength = 32.0;
    double minOverscrollLength = 8.0;
    QMarginsF padding;
    bool rightToLeft = false;
    ColorTransition thumbColor;
    std::optional<QColor> trackColor;

    [[nodiscard]] double trackExtent() const;
    [[nodiscard]] double thumbExtent() const;

    /// The thumb's leading edge along the track for the stored metrics, before padding.
    [[nodiscard]] double scrollToTrack(double thumbExtent) const;

    /// The scroll distance that moves the thumb by `delta` pixels; 0 when the thumb fills the track.
    [[nodiscard]] double trackToScroll(double delta) const;

    /// Lays the bar out over a view of `size`, storing the rectangles; false when nothing would show.
    bool layout(QSizeF size);

    /// Lays out, then fills the thumb with its colour faded by `opacity` (0..1).
    void paint(QPainter& painter, QSizeF size, double thumbAnimation, double opacity);

    [[nodiscard]] double thumbOffset() const { return m_thumbOffset; }

    [[nodiscard]] const std::optional<QRectF>& thumbRect() const { return m_thumbRect; }

    [[nodiscard]] const std::optional<QRectF>& trackRect() const { return m_trackRect; }

    [[nodiscard]] bool hitTest(QPointF position, bool visible) const;
    [[nodiscard]] bool hitTestInteractive(QPointF position, PointerKind kind, bool visible) const;
    [[nodiscard]] bool hitTestOnlyThumbInteractive(QPointF position, PointerKind kind, bool visible) const;

private:
    [[nodiscard]] double mainAxisPadding() const;
    [[nodiscard]] bool
    interactive(const std::optional<QRectF>& area, QPointF position, PointerKind kind) const;

    std::optional<ScrollMetrics> m_metrics;
    double m_thumbOffset = 0.0;
    std::optional<QRectF> m_thumbRect;
    std::optional<QRectF> m_trackRect;
};

} // namespace orv::kit
