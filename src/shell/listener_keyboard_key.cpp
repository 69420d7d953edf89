/*
 * The widget listens through an application-wide event filter that is installed only while the
 * focus is on it or one of its descendants. The focusChanged signal drives this: focus coming in
 * attaches the filter, focus going out removes it. The first show starts a timer that pulls the
 * focus in, which is what normally arms the key.
 */
#include "shell/listener_keyboard_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {

ListenerKeyboardKey::ListenerKeyboardKey(Qt::Key key,
                                         std::function<void()> callback,
                                         QWidget* child,
                                         QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_callback(std::move(callback))
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child != nullptr)
        layout->addWidget(child);
    m_focusWatch = connect(
            qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

ListenerKeyboardKey::~ListenerKeyboardKey()
{
    // Deleting the children below moves the focus; by then this is no longer a ListenerKeyboardKey.
    disconnect(m_focusWatch);
    if (m_attached)
        qApp->removeEventFilter(this);
}

void ListenerKeyboardKey::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_shownOnce, true))
        return;
    // The timer is bound to this object, so it does not fire after the widget has been deleted.
    // Later shows do not take the focus again.
    QTimer::singleShot(kFocusDelayMs, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void ListenerKeyboardKey::onFocusChanged(QWidget* now)
{
    // `now` is null when no widget has the focus, for example when the application loses it, and
    // this counts as outside.
    const bool inside = now != nullptr && (now == this || isAncestorOf(now));
    if (inside && !m_attached) {
        qApp->installEventFilter(this);
        m_attached = true;
    } else if (!inside && m_attached) {
        qApp->removeEventFilter(this);
        m_attached = false;
    }
}

bool ListenerKeyboardKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_attached)
        return QWidget::eventFilter(watched, event);
    // An application filter also sees the press on its way through the native window object, which
    // is not a QWidget; only presses sent to this widget or its descendants count.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    if (static_cast<QKeyEvent*>(event)->key() == m_key) {
        if (m_callback)
            m_callback();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
