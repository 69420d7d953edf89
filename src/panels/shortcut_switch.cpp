/*
 * Turns the shortcuts off and on as keyboard focus enters and leaves marked fields, by way of a
 * property on the widget and the application's `focusChanged` signal. The one instance connects in
 * its constructor, so the first call of `instance` or `guard` must come after the `QApplication`
 * is created.
 */
#include "panels/shortcut_switch.h"

#include "base/event_bus.h"
#include "editor/edit_events.h"
#include "shell/global_config.h"

#include <QApplication>
#include <QWidget>

namespace orv {

namespace {
constexpr const char* kGuardProperty = "orvGuardsShortcuts";
}

ShortcutSwitch& ShortcutSwitch::instance()
{
    static ShortcutSwitch* switcher = new ShortcutSwitch;
    return *switcher;
}

ShortcutSwitch::ShortcutSwitch()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        setParent(app);
        connect(app, &QApplication::focusChanged, this, &ShortcutSwitch::onFocusChanged);
    }
}

void ShortcutSwitch::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // The main window's own shortcut layer reads the shell's flag; keep the two as one.
    GlobalConfig::setKeyboardShortcutsEnabled(enabled);
    EventBusExt::getDefault().fire(RefreshMainEvent{});
    emit enabledChanged(enabled);
}

void ShortcutSwitch::guard(QWidget* field)
{
    instance();
    field->setProperty(kGuardProperty, true);
}

bool ShortcutSwitch::isGuarded(const QWidget* widget)
{
    return widget && widget->property(kGuardProperty).toBool();
}

void ShortcutSwitch::onFocusChanged(QWidget* old, QWidget* now)
{
    // The new widget is tested first, so moving between two guarded fields keeps the shortcuts off
    // without switching them on in between.
    if (isGuarded(now))
        setEnabled(false);
    else if (isGuarded(old))
        setEnabled(true);
}

} // namespace orv
