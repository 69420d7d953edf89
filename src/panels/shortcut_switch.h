#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orv {

/// Whether the shortcut layers of the main window and the editing page act on keys. A field marked with
/// `guard` switches them off while it holds the keyboard focus and on again when the focus leaves it,
/// so digits, Delete and arrows typed into a panel never reach the canvas. Every switch posts
/// `RefreshMainEvent`.
class ShortcutSwitch : public QObject
{
    Q_OBJECT

public:
    static ShortcutSwitch& instance();

    [[nodiscard]] bool enabled() const { return m_enabled; }

    /// Sets the flag; a change posts `RefreshMainEvent`.
    void setEnabled(bool enabled);
    /// Marks a field whose focus turns the shortcuts off.
    static void guard(QWidget* field);
    [[nodiscard]] static bool isGuarded(const QWidget* widget);

signals:
    void enabledChanged(bool enabled);

private:
    ShortcutSwitch();
    void onFocusChanged(QWidget* old, QWidget* now);

    bool m_enabled = true;
};

} // namespace orv
