#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace orv {

class ElData;

/// Where an element lies on its canvas: its frame and, for a line segment, its end points, which the
/// segment keeps in canvas pixels beside the frame; for a table, its column widths and row heights, which
/// a resize spreads the new size over. Undo puts them back together so they never disagree.
struct ElementBox
{
    QRectF rect;
    std::optional<QLineF> segment;
    std::optional<std::vector<double>> colWidths;
    std::optional<std::vector<double>> rowHeights;

    [[nodiscard]] static ElementBox of(const ElData& element);
    /// Puts the box back; the frame's stacking order and minimum width stay.
    void applyTo(ElData& element) const;

    friend bool operator==(const ElementBox&, const ElementBox&) = default;
};

/// Moves an element by `offset`: its frame and, for a line segment, both end points.
void moveElement(ElData& element, const QPointF& offset);

/// Maps an element's box through x' = (x - from) * ratio + to (and the same for y), sizes times ratio.
void rescaleElement(ElData& element, const QPointF& from, double ratio, const QPointF& to);

/// The angle of a segment from its start to its end, in radians: upright segments give a quarter turn and
/// a segment of no length gives 0, where a plain slope would divide by zero.
[[nodiscard]] double segmentAngle(const QLineF& segment);

/// Measures an element's box again after its style or contents changed: text-family boxes fit their
/// paragraph (laid out afresh), 2D codes their symbol (rebuilt when `rebuildSymbol`), barcodes their bars.
/// Other kinds keep their box.
void refitBox(ElData& element, bool rebuildSymbol = false);

} // namespace orv
