/*
 * Paints a scroll bar and turns drags of its thumb into scroll calls. It keeps no scroll position:
 * the thumb is worked out from the controller whenever it is needed, and the controller's changed
 * signal brings the repaint. The controller is held by reference, so it must outlive the bar's
 * use.
 */
#include "editor/template_scroll_bar.h"

#include "editor/template_scroll_controller.h"

#include <QMouseEvent>
#include <QPainter>

namespace orv {

TemplateScrollBar::TemplateScrollBar(TemplateScrollController& scroll, bool isVertical, QWidget* parent)
    : QWidget(parent)
    , m_scroll(scroll)
    , m_vertical(isVertical)
{
    setObjectName(isVertical ? QStringLiteral("verticalScrollBar") : QStringLiteral("horizontalScrollBar"));
    connect(&m_scroll, &TemplateScrollController::changed, this, qOverload<>(&QWidget::update));
    setCursor(Qt::PointingHandCursor);
}

QRectF TemplateScrollBar::thumbRect() const
{
    if (m_vertical) {
        const double length = m_scroll.vScrollBarLength();
        // The controller gives the thumb's centre, while a rectangle starts at its edge: centre
        // 100 and length 50 give a thumb from 75 to 125.
        return {0, m_scroll.verticalThumbCentre() - length / 2, double(kThickness), length};
    }
    const double length = m_scroll.hScrollBarLength();
    return {m_scroll.horizontalThumbCentre() - length / 2, 0, length, double(kThickness)};
}

void TemplateScrollBar::paintEvent(QPaintEvent*)
{
    // At the fitted zoom neither track nor thumb is painted.
    if (!m_scroll.scrollable())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xBD, 0xBD, 0xBD));
    painter.drawRoundedRect(thumbRect(), 4, 4);
}

void TemplateScrollBar::mousePressEvent(QMouseEvent* event)
{
    // A press beside the thumb, or with another button, starts no drag and does not move the
    // thumb.
    m_dragging = event->button() == Qt::LeftButton && thumbRect().contains(event->position());
    m_last = event->position();
}

void TemplateScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPointF delta = event->position() - m_last;
    // The controller adds each distance to the thumb's place, so only the step since the last move
    // may be sent: positions 10, 14 and 20 send 4 and then 6.
    m_last = event->position();
    if (m_vertical)
        m_scroll.doVerticalScroll(delta.y());
    else
        m_scroll.doHorizontalScroll(delta.x());
}

void TemplateScrollBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

} // namespace orv
