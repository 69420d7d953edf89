#pragma once

#include <QSizeF>

#include <optional>

namespace orv {

struct TElement;

/// The edge or centre line that an alignment puts on a coordinate.
enum class Aligning
{
    Top,
    Bottom,
    Left,
    Right,
    CenterHorizontal,
    CenterVertical,
};

/// The box of a live element on its label, in canvas pixels at zoom 1.
class ElFrame
{
public:
    double x = 0.0;
    double y = 0.0;
    /// The box as it lies on the label: a quarter-turned element has its sides swapped.
    QSizeF size{0.0, 0.0};
    int zOrder = 0;
    /// Least width of a text-entry element at zoom 1.
    std::optional<double> minWidth;
    /// Where a drag has taken the element before it snaps to guides.
    double dragX = 0.0;
    double dragY = 0.0;

    [[nodiscard]] double width() const { return size.width(); }

    [[nodiscard]] double height() const { return size.height(); }

    /// Geometry from a stored element: every dot length divided by `factor` (dots per pixel), unrounded.
    void fromTElement(const TElement& element, double factor);

    /// Geometry into a stored element at `ratio` dots per pixel: sizes to the nearest dot, positions cut
    /// toward zero.
    void toTElement(TElement& element, double ratio) const;

    /// Position, size and stacking order of `frame`; no minimum width, no drag.
    [[nodiscard]] static ElFrame copyElFrame(const ElFrame& frame);

    /// Moves the box so that the `aligning` edge or centre line lies on `coordinate`.
    void scaleAligning(Aligning aligning, double coordinate);

    /// Equal boxes and stacking order; NaN is never equal.
    friend bool operator==(const ElFrame& a, const ElFrame& b)
    {
        return a.x == b.x && a.y == b.y && a.size.width() == b.size.width()
               && a.size.height() == b.size.height() && a.zOrder == b.zOrder;
    }
};

} // namespace orv
