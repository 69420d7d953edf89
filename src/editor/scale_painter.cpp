/*
 * Turns a label's length, scale, zoom and pan into ruler ticks and draws them, over a band for the
 * selection if one was set. paint() picks the axis, takes the origin from start() and the marks
 * from ticks(), which asks numberInterval() how densely numbers fit. Positions are worked out
 * along the ruler and become points only while drawing, so one path serves both directions.
 */
#include "editor/scale_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace orv {

ScalePainter::ScalePainter(int lengthMm, double mm1, double zoom, double pan, bool isVertical)
    : m_lengthMm(lengthMm)
    , m_mm1(mm1)
    , m_zoom(zoom)
    , m_pan(pan)
    , m_vertical(isVertical)
{}

void ScalePainter::setSelection(double start, double extent)
{
    m_selection = std::pair{start, extent};
}

double ScalePainter::start(double rulerLength) const
{
    // The label is centred, then panned: 50 mm at 8 px and zoom 1 takes 400 px, so a 1000 px ruler
    // with pan 20 gives 300 + 20 = 320.
    const double step = m_mm1 * m_zoom;
    return (rulerLength - m_lengthMm * step) / 2 + m_pan;
}

QFont ScalePainter::numberFont()
{
    QFont font;
    font.setPixelSize(8);
    return font;
}

int ScalePainter::numberInterval(double step) const
{
    // Every tenth millimetre carries its number unless the numbers would run into each other; then every
    // 20th, 50th, ... as the room allows.
    const double widest = QFontMetricsF(numberFont()).horizontalAdvance(QString::number(m_lengthMm)) + 6;
    // The last number is taken as the widest. If it needs 18 px with its gap, a step of 1.5 fails
    // at 10 (15 px) and passes at 20 (30 px).
    for (const int interval : {10, 20, 50, 100, 200, 500, 1000}) {
        if (interval * step >= widest)
            return interval;
    }
    return 1000;
}

std::vector<ScalePainter::Tick> ScalePainter::ticks(double rulerLength) const
{
    std::vector<Tick> result;
    const double step = m_mm1 * m_zoom;
    const double origin = start(rulerLength);
    const int numbered = numberInterval(step);
    for (int i = 0; i <= m_lengthMm; ++i) {
        Tick tick{origin + i * step, 5, std::nullopt};
        if (i % 10 == 0) {
            tick.length = 10;
            if (i % numbered == 0)
                tick.number = i;
        } else if (i % 5 == 0) {
            tick.length = 7;
        } else if (step <= 6) {
            continue;
        }
        result.push_back(tick);
    }
    return result;
}

void ScalePainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double length = m_vertical ? size.height() : size.width();
    const double thickness = m_vertical ? size.width() : size.height();
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(0xEE, 0xEE, 0xEE));
    const auto along = [this](double position, double across) {
        return m_vertical ? QPointF(across, position) : QPointF(position, across);
    };
    const double origin = start(length);
    if (m_selection) {
        // The line runs along the outer edge, so half its width falls outside: a thickness of 20
        // gives 32, of which 16 px cover the ruler.
        const double band = 2 * thickness - 8;
        QPen pen(QColor(0x44, 0x8A, 0xFF, 0x55), band);
        // A flat cap ends the band exactly at the extent; a square one would add half the pen
        // width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(along(origin + m_selection->first * m_zoom, 0),
                         along(origin + (m_selection->first + m_selection->second) * m_zoom, 0));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 0xF0), 1));
    painter.setFont(numberFont());
    for (const Tick& tick : ticks(length)) {
        painter.setPen(QPen(QColor(0, 0, 0, 0xF0), 1));
        painter.drawLine(along(tick.position, 0), along(tick.position, tick.length));
        if (!tick.number)
            continue;
        painter.setPen(QColor(0, 0, 0, 222));
        const QString number = QString::number(*tick.number);
        if (m_vertical) {
            // The turn about the tick makes the number read upwards; restoring brings the next
            // tick back to ruler coordinates.
            painter.save();
            painter.translate(5 + 8, tick.position - 2);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), number);
            painter.restore();
        } else {
            painter.drawText(QPointF(tick.position + 2, 5 + 8), number);
        }
    }
    painter.setPen(QPen(QColor(0, 0, 0, 0xF0), 1));
    painter.drawLine(along(origin, 0), along(origin + m_lengthMm * m_mm1 * m_zoom, 0));
    painter.restore();
}

} // namespace orv
