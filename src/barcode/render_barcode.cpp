#include "barcode/render_barcode.h"

#include "barcode/barcode_exception.h"
#include "barcode/barcode_isbn.h"
#include "base/log.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

BarcodeTextAlign alignOf(int textAlign)
{
    switch (textAlign) {
    case 0:
        return BarcodeTextAlign::Left;
    case 2:
        return BarcodeTextAlign::Right;
    default:
        return BarcodeTextAlign::Center;
    }
}

// Feeds each operation to the painter as the encoder produces it, so no list of operations is kept.
class PaintSink : public BarcodeSink
{
public:
    PaintSink(const RenderBarcode& render, QPainter& painter, QPointF offset)
        : m_render(render)
        , m_painter(painter)
        , m_offset(offset)
    {}

    void bar(const BarcodeBar& bar) override { m_render.paintBar(m_painter, m_offset, bar); }

    void text(const BarcodeText& text) override { m_render.paintText(m_painter, m_offset, text); }

private:
    const RenderBarcode& m_render;
    QPainter& m_painter;
    QPointF m_offset;
};

// Bars whose edges fall on whole device pixels: each edge is rounded on its own, so neighbouring runs
// meet without gaps or overlaps and every module of one width gets the same pixels wherever it is drawn.
bool axisAligned(const QTransform& t)
{
    return (t.type() <= QTransform::TxScale)
           || (t.m11() == 0 && t.m22() == 0 && t.type() <= QTransform::TxRotate);
}

} // namespace

RenderBarcode::RenderBarcode(BarcodePainter values)
    : m_values(std::move(values))
    , m_paint(m_values.color, Qt::SolidPattern)
{}

QSizeF RenderBarcode::computeSize(QSizeF maxConstraints)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double width = maxConstraints.width();
    double height = maxConstraints.height();
    if (width == kInfinity) {
        if (height == kInfinity)
            return {200, 100};
        width = 2 * height;
    }
    if (height == kInfinity)
        height = width / 2;
    return {width, height};
}

bool RenderBarcode::update(const BarcodePainter& values)
{
    if (m_values.sameDrawing(values))
        return false;
    m_values = values;
    m_paint = QBrush(m_values.color, Qt::SolidPattern);
    return true;
}

void RenderBarcode::paint(QPainter& painter, QPointF offset, QSizeF size) const
{
    if (!m_values.barcode)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_paint);
    BarcodeDrawArgs args;
    args.textAlign = alignOf(m_values.textAlign);
    args.fontHeight = m_values.fontHeight();
    args.height = size.height();
    args.lineWidth = m_values.lineWidth;
    args.textPadding = m_values.textPadding;
    args.textPosition = m_values.textPosition;
    args.textTopPadding = m_values.textTopPadding;
    args.width = size.width();
    PaintSink sink(*this, painter, offset);
    try {
        if (m_values.bytes)
            m_values.barcode->makeBytes(*m_values.bytes, args, sink);
        else
            m_values.barcode->make(m_values.text.value_or(QString()), args, sink);
        if (m_values.error)
            paintError(painter, offset, size);
    } catch (const BarcodeException& e) {
        jLog(QStringLiteral("Barcode Widget: ") + e.toString());
    } catch (const std::exception& e) {
        // The QR encoder's own failures (data too long for a fixed version); a paint must never throw.
        jLog(QStringLiteral("Barcode Widget: ") + QString::fromUtf8(e.what()));
    }
    painter.restore();
}

void RenderBarcode::paintBar(QPainter& painter, QPointF offset, const BarcodeBar& bar) const
{
    if (!bar.black)
        return;
    const QRectF rect(offset.x() + bar.left, offset.y() + bar.top, bar.width, bar.height);
    const QTransform transform = painter.worldTransform();
    if (!axisAligned(transform)) {
        painter.fillRect(rect, m_paint);
        return;
    }
    const QRectF device = transform.mapRect(rect);
    const QRectF snapped(QPointF(std::round(device.left()), std::round(device.top())),
                         QPointF(std::round(device.right()), std::round(device.bottom())));
    if (!snapped.isEmpty())
        painter.fillRect(transform.inverted().mapRect(snapped), m_paint);
}

void RenderBarcode::paintText(QPainter& painter, QPointF offset, const BarcodeText& text) const
{
    QFont font = m_values.captionFont();
    const double height = text.height;
    // The font height exactly as the symbol was measured with, fractions kept: a rounded pixel size would
    // make the drawn symbol wider or narrower than its box.
    if (height > 0 && painter.device() != nullptr && painter.device()->logicalDpiY() > 0)
        font.setPointSizeF(height * 72.0 / painter.device()->logicalDpiY());
    double left = text.left;
    double width = text.width;
    // The "ISBN" line above the symbol is longer than the bars; lay it out wider, centred on the same box.
    if (text.top == 0 && dynamic_cast<const BarcodeIsbn*>(m_values.barcode.get()) != nullptr) {
        left -= 4.5 * width;
        width *= 10;
    }
    // One line at the caption's width: a caption longer than that keeps what fits on its first line.
    QTextLayout layout(text.text, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(std::max(0.0, width));
    layout.endLayout();
    QString shown = text.text.left(line.textLength());
    while (shown.endsWith(u' '))
        shown.chop(1);
    const QFontMetricsF metrics(font, painter.device());
    const double advance = metrics.horizontalAdvance(shown);
    double x = left;
    if (text.align == BarcodeTextAlign::Center)
        x += (width - advance) / 2;
    else if (text.align == BarcodeTextAlign::Right)
        x += width - advance;
    // The caption box's top edge sits its descent above the line's top, so the baseline is at
    // ascent − descent below the box top.
    const double baseline = text.top + metrics.ascent() - metrics.descent();
    painter.save();
    painter.setFont(font);
    painter.setPen(m_values.color);
    painter.drawText(QPointF(offset.x() + x, offset.y() + baseline), shown);
    painter.restore();
}

void RenderBarcode::paintError(QPainter& painter, QPointF offset, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const double r = (h >= w ? w / 2 : h / 2 - 1) / 1.5;
    const QPointF centre(offset.x() + w / 2, offset.y() + h / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFFFFFFF));
    painter.drawEllipse(centre, r + 1, r + 1);
    painter.setBrush(QColor::fromRgba(0xFFFF5252));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(QColor::fromRgba(0xFFFFFFFF), 1));
    painter.drawLine(centre + QPointF(-r / 2, -r / 2), centre + QPointF(r / 2, r / 2));
    painter.drawLine(centre + QPointF(r / 2, -r / 2), centre + QPointF(-r / 2, r / 2));
    painter.restore();
}

} // namespace orv
