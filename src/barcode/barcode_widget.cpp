/*
 * Shows a barcode from a set of values and a render object built from them; each paint runs that
 * object over the box the values yield for the widget's current size.
 */
#include "barcode/barcode_widget.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace orv {

// m_render is built from m_values, so m_values must stay declared before it in the class.
BarcodeWidget::BarcodeWidget(BarcodeWidgetValues values, QWidget* parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_render(m_values.build())
{
    applyBox();
}

void BarcodeWidget::setValues(BarcodeWidgetValues values)
{
    m_values = std::move(values);
    applyBox();
    if (m_values.build().updateRenderObject(m_render))
        update();
}

QSize BarcodeWidget::sizeHint() const
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const QSizeF size = m_values.boxSize(QSizeF(kInfinity, kInfinity));
    // Rounded up so a fractional box still fits: a width of 100.2 asks for 101 pixels.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void BarcodeWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_render.paint(painter, QPointF(0, 0), m_values.boxSize(QSizeF(width(), height())));
}

void BarcodeWidget::applyBox()
{
    if (m_values.boxWidth)
        setFixedWidth(static_cast<int>(std::ceil(*m_values.boxWidth)));
    if (m_values.boxHeight)
        setFixedHeight(static_cast<int>(std::ceil(*m_values.boxHeight)));
}

} // namespace orv
