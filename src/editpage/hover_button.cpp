#include "editpage/hover_button.h"

namespace orv {

HoverButton::HoverButton(QWidget* parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The tooltips of the page's buttons: white text on a dark box.
    setStyleSheet(QStringLiteral("QToolTip { color: white; background-color: #4C4C4C; border: none; "
                                 "padding: 4px; font-size: 14px; }"));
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
