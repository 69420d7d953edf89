#include "render/el_text_painter.h"

#include "model/el_table_cell_style.h"
#include "render/text_paragraph.h"

#include <QPainter>
#include <QPen>

namespace orv {

void ElTextPainter::paint(QPainter& painter,
                          const QSizeF& size,
                          const ElTextStyle& style,
                          const RenderContext& context) const
{
    const TextParagraph* paragraph = style.paragraph.value.get();
    const double shift
            = (paragraph != nullptr && style.lineSpacing > 0) ? paragraph->alphabeticBaseline() - context.dots(style.fontSize)
                                                               : 0.0;
    const double width = size.width();
    const double height = size.height();
    painter.save();
    if (style.isAntiWhite)
        painter.fillRect(QRectF(0, 0, width, height), Qt::black);

    QPointF origin(context.dots(2), context.dots(1) - shift);
    if (dynamic_cast<const ElTableCellStyle*>(&style) != nullptr) {
        const double h = halfLine;
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(Qt::black, 2 * h);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        if (h > 0) {
            painter.drawLine(QLineF(0, 0, width, 0));
            painter.drawLine(QLineF(width, height, 0, height));
            painter.drawLine(QLineF(width, 0, width, height));
            painter.drawLine(QLineF(0, height, 0, 0));
        }
        if (selected)
            painter.fillRect(QRectF(h, h, width - 2 * h, height - 2 * h), QColor::fromRgba(0x1F000000));
        double x = h - context.dots(2);
        if (style.textAlign == 1)
            x = h;
        else if (style.textAlign == 0)
            x = h + context.dots(2);
        origin = QPointF(x, h + verticalOffset - shift);
    }
    if (paragraph != nullptr)
        paragraph->draw(painter, origin);
    painter.restore();
}

} // namespace orv
