/*
 * Paints a check mark by hand and reports clicks without changing its own state. A left release
 * emits the signal, the owner answers through setChecked, and that schedules the repaint.
 */
#include "shell/check_bocks.h"

#include "shell/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orv {

CheckBocks::CheckBocks(bool checked, Shape shape, QWidget* parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_checked(checked)
{
    setObjectName(shape == Shape::Square ? QStringLiteral("checkBocks")
                                         : QStringLiteral("checkBocksTemplate"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Mouse events pass to the widget underneath, so clicks on the round kind never reach
    // mouseReleaseEvent.
    if (shape == Shape::Round)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CheckBocks::setChecked(bool checked)
{
    m_checked = checked;
    update();
}

void CheckBocks::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the box cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void CheckBocks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the antialiased outline: 20 × 20 becomes 18 × 18 starting at (1,
    // 1).
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(isChecked() ? QPen(AppTheme::kPrimary, 1) : QPen(QColor(0xCC, 0xCC, 0xCC), 1));
    painter.setBrush(isChecked() ? AppTheme::kPrimary : QColor(0xFA, 0xFA, 0xFA));
    if (m_shape == Shape::Round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 3, 3);
    if (!isChecked())
        return;
    QPainterPath tick;
    // The points are fractions of the box; at 18 × 18 the tick runs from (5.5, 10) through (8.74,
    // 13.96) to (15.04, 6.4).
    tick.moveTo(box.left() + box.width() * 0.25, box.center().y());
    tick.lineTo(box.left() + box.width() * 0.43, box.bottom() - box.height() * 0.28);
    tick.lineTo(box.right() - box.width() * 0.22, box.top() + box.height() * 0.3);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

} // namespace orv
