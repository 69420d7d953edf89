#include "editpage/hover_button.h"

namespace orv {

HoverButton::HoverButton(QWidget* parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    m_mouseOver = true;
    update();
}

void HoverButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    m_mouseOver = false;
    update();
}

} // namespace orv
