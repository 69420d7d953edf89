#pragma once

#include "barcode/barcode_painter.h"

#include <QBrush>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace orv {

/// Draws one symbol: the bars and captions of its drawing operations, then the error mark when asked.
/// Lengths are the caller's unit; one unit is one device pixel when painting into a widget or into a
/// QImage at one pixel per printer dot, so both give the same pixels.
class RenderBarcode
{
public:
    explicit RenderBarcode(BarcodePainter values);

    /// The largest size the constraints allow; an unbounded (infinite) side follows the 2 : 1 default.
    [[nodiscard]] static QSizeF computeSize(QSizeF maxConstraints);

    /// Takes the painter's values; false when they are the ones already held, so nothing needs repainting.
    bool update(const BarcodePainter& values);

    [[nodiscard]] const BarcodePainter& values() const { return m_values; }

    /// Paints at `offset` in a box of `size`. An encoding failure is reported to the log under
    /// "Barcode Widget" and leaves the box without a symbol; nothing is thrown.
    void paint(QPainter& painter, QPointF offset, QSizeF size) const;

    void paintBar(QPainter& painter, QPointF offset, const BarcodeBar& bar) const;
    void paintText(QPainter& painter, QPointF offset, const BarcodeText& text) const;
    void paintError(QPainter& painter, QPointF offset, QSizeF size) const;

private:
    BarcodePainter m_values;
    QBrush m_paint;
};

} // namespace orv
