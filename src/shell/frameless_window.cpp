/*
 * The filter sits on the whole application, so a left press near the window's border is seen
 * before the child widget under it, and is swallowed there once it has started a system resize; a
 * maximized window is left alone.
 */
#include "shell/frameless_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace orv {

FramelessWindow::FramelessWindow(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    qApp->installEventFilter(this);
}

Qt::Edges FramelessWindow::edgesAt(QPoint position, QSize size)
{
    Qt::Edges edges;
    if (position.x() <= kEdge)
        edges |= Qt::LeftEdge;
    // With kEdge 5 and a width of 800, x from 0 to 5 grabs the left edge and x from 794 up the
    // right; a corner press sets two flags.
    if (position.x() >= size.width() - 1 - kEdge)
        edges |= Qt::RightEdge;
    if (position.y() <= kEdge)
        edges |= Qt::TopEdge;
    if (position.y() >= size.height() - 1 - kEdge)
        edges |= Qt::BottomEdge;
    return edges;
}

bool FramelessWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || m_window.isNull() || m_window->isMaximized())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != m_window)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint position = m_window->mapFromGlobal(mouse->globalPosition().toPoint());
    const Qt::Edges edges = edgesAt(position, m_window->size());
    if (edges == Qt::Edges() || m_window->windowHandle() == nullptr)
        return false;
    m_window->windowHandle()->startSystemResize(edges);
    return true;
}

} // namespace orv
