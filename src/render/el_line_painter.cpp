#include "render/el_line_painter.h"

#include "render/dash_pattern.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace orv {
namespace {

QPen strokePen(double width)
{
    QPen pen(Qt::black, width);
    // Butt ends keep every dash exactly as long as its pattern says.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Draws the pattern of `lineKind` laid out over the box width from x = 0, following the line from
// (0, y0) to (width, y1).
void paintPattern(QPainter& painter, double width, double y0, double y1, double lineWidth, int lineKind)
{
    const QLineF line(0, y0, width, y1);
    const auto pattern = DashPattern::lineLengths(lineKind, lineWidth);
    const auto pieces = DashPattern::dashes(width, pattern);
    if (pattern.empty() || (pieces.empty() && width > 0 && lineWidth > 0)) {
        painter.drawLine(line);
        return;
    }
    for (const auto& [from, to] : pieces)
        painter.drawLine(QLineF(line.pointAt(from / width), line.pointAt(to / width)));
}

} // namespace

void ElLinePainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(strokePen(lineWidth));
    const double y = size.height() / 2;
    paintPattern(painter, size.width(), y, y, lineWidth, lineKind);
    painter.restore();
}

void ElLineSegmentPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double half = lineWidth / 2;
    const double y0 = direction ? half : size.height() - half;
    const double y1 = direction ? size.height() - half : half;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(strokePen(lineWidth));
    paintPattern(painter, size.width(), y0, y1, lineWidth, lineKind);
    painter.restore();
}

} // namespace orv
