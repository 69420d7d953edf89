#pragma once

#include <QWidget>

#include <functional>

namespace orv {

/// Wraps a view and runs a callback when a key goes down while the keyboard focus is inside it. It takes
/// the focus 300 ms after it is first shown, so a key pressed just as a dialog opens goes nowhere, and a
/// dialog opened on top takes the keyboard from the ones beneath.
class ListenerKeyboardKey : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 300;

    ListenerKeyboardKey(Qt::Key key,
                        std::function<void()> callback,
                        QWidget* child,
                        QWidget* parent = nullptr);
    ~ListenerKeyboardKey() override;

    /// Whether the handler is listening now (the focus is inside).
    [[nodiscard]] bool isAttached() const { return m_attached; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onFocusChanged(QWidget* now);

    Qt::Key m_key;
    std::function<void()> m_callback;
    bool m_attached = false;
    bool m_shownOnce = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace orv
