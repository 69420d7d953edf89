/*
 * Computes and paints the millimetre dots and the snap guides. The dots are cached between
 * repaints, while the guides are drawn afresh from the lines passed in. Both expect a painter
 * already scaled to the canvas.
 */
#include "editor/aligning_line_view.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>

namespace orv {

std::vector<QPointF> AligningLineView::gridPoints(const QSizeF& labelMm, double mm1, const QSizeF& area)
{
    // Fractions of a millimetre are cut off: a 40.7 mm width gets the dots of 40 mm.
    const int width = static_cast<int>(labelMm.width());
    const int height = static_cast<int>(labelMm.height());
    std::vector<QPointF> points;
    if (width < 0 || height < 0)
        return points;
    points.reserve(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1));
    // For a 40 x 30 label at 8 pixels per millimetre in an area of 330 x 250, both margins are 5
    // and 41 x 31 = 1271 dots result.
    const double left = (area.width() - width * mm1) / 2;
    const double top = (area.height() - height * mm1) / 2;
    for (int i = 0; i <= height; ++i) {
        for (int j = 0; j <= width; ++j)
            points.emplace_back(j * mm1 + left, i * mm1 + top);
    }
    return points;
}

void AligningLineView::paintGrid(QPainter& painter, const QSizeF& labelMm, double mm1, const QSizeF& area)
{
    // All three inputs of gridPoints are compared; a new input to it must be added here too, or
    // stale dots would be painted.
    if (m_points.empty() || area != m_area || labelMm != m_labelMm || mm1 != m_mm1) {
        m_points = gridPoints(labelMm, mm1, area);
        m_area = area;
        m_labelMm = labelMm;
        m_mm1 = mm1;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(0, 0, 0, 138), 0.3);
    // The round cap is what turns a drawn point into a round dot.
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPoints(m_points.data(), static_cast<int>(m_points.size()));
    painter.restore();
}

void AligningLineView::paintGuides(QPainter& painter, const std::vector<AligningOffset>& lines, double zoom)
{
    if (lines.empty() || zoom <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The painter scales the pen along with the drawing, so dividing by the zoom cancels it: at
    // zoom 2 the pen is 0.75 wide and shows as 1.5.
    const double width = 1.5 / zoom;
    QPen pen(QColor(68, 138, 255), width);
    pen.setCapStyle(Qt::FlatCap);
    // Dash lengths count in pen widths: one canvas pixel on, one off.
    pen.setDashPattern({1 / width, 1 / width});
    painter.setPen(pen);
    for (const AligningOffset& line : lines)
        painter.drawLine(QLineF(line.startOffset, line.endOffset));
    painter.restore();
}

} // namespace orv
