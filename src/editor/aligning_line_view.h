#pragma once

#include "editor/snapping.h"

#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace orv {

/// The millimetre grid of the label and the snap guide lines, painted in canvas pixels over the page, so
/// that zoom and pan apply to them.
class AligningLineView
{
public:
    /// Grid dots every millimetre of a label of `labelMm` whole millimetres, centred in `area`: one on every
    /// crossing, the edges included.
    [[nodiscard]] static std::vector<QPointF>
    gridPoints(const QSizeF& labelMm, double mm1, const QSizeF& area);

    /// The dots as one call; the positions are kept until the area or label changes.
    void paintGrid(QPainter& painter, const QSizeF& labelMm, double mm1, const QSizeF& area);

    /// Blue dashed lines 1.5 screen pixels wide at `zoom`, dashes of one canvas pixel every two.
    static void paintGuides(QPainter& painter, const std::vector<AligningOffset>& lines, double zoom);

private:
    std::vector<QPointF> m_points;
    QSizeF m_area;
    QSizeF m_labelMm;
    double m_mm1 = 0;
};

} // namespace orv
