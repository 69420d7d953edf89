/*
 * Draws one menu entry and runs its callback when a left press and its release both land on it.
 * Flags hold the hover and press state: entering and leaving repaint, and a press is remembered
 * until the release decides.
 */
#include "editpage/menu_container.h"

#include <QMouseEvent>
#include <QPainter>

namespace orv {
namespace {

const QColor kBlue(0x39, 0x7C, 0xE8);
const QColor kDark(0x1A, 0x1A, 0x1A);

} // namespace

MenuContainer::MenuContainer(const QString& text, bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_selected(selected)
    , m_onTap(std::move(onTap))
{
    setFixedSize(100, 40);
    setCursor(Qt::PointingHandCursor);
}

void MenuContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_mouseOver ? kBlue : QColor(Qt::white));
    // Hover wins over selection, because blue text would vanish on the blue fill.
    painter.setPen(m_mouseOver ? QColor(Qt::white) : m_selected ? kBlue : kDark);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

void MenuContainer::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_mouseOver = true;
    update();
}

void MenuContainer::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_mouseOver = false;
    update();
}

void MenuContainer::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MenuContainer::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the entry before letting go cancels the tap.
    const bool tap =
            m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // Comes last, so nothing here uses the entry after the callback has run.
    if (tap && m_onTap)
        m_onTap();
}

} // namespace orv
