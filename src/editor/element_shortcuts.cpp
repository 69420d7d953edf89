/*
 * Translates key events into element operations and tracks the keys that extend a selection.
 * Shortcuts are looked up in a fixed table whose rows demand an exact set of modifiers. The
 * multi-select tracker is separate and keeps state between events, so it needs releases as well as
 * presses.
 */
#include "editor/element_shortcuts.h"

#include <QEvent>
#include <QKeyEvent>

#include <array>

namespace orv {
namespace {

// Other modifier flags are masked out before comparing. Qt flags keypad keys, for example, and an
// arrow from there should still match.
constexpr Qt::KeyboardModifiers kConsidered = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

struct Binding
{
    KeyShortcut shortcut;
    ElementState operation;
};

// The element rows of the shortcut table; the arrows come with and without shift.
constexpr std::array kBindings = {
        Binding{shortcuts(Qt::Key_C, true), ElementState::Copy},
        Binding{shortcuts(Qt::Key_V, true), ElementState::Paste},
        Binding{shortcuts(Qt::Key_X, true), ElementState::Corp},
        Binding{shortcuts(Qt::Key_L, true), ElementState::Lock},
        Binding{shortcuts(Qt::Key_A, true), ElementState::SelectedAll},
        Binding{shortcuts(Qt::Key_B, true), ElementState::Bold},
        Binding{shortcuts(Qt::Key_I, true), ElementState::Italic},
        Binding{shortcuts(Qt::Key_U, true), ElementState::Underline},
        Binding{shortcuts(Qt::Key_T, true), ElementState::Rotation},
        Binding{shortcuts(Qt::Key_Delete, true), ElementState::Delete},
        Binding{shortcuts(Qt::Key_Backspace, true), ElementState::Delete},
        Binding{shortcuts(Qt::Key_Escape), ElementState::UnSelectedAll},
        Binding{shortcuts(Qt::Key_Up), ElementState::Up},
        Binding{shortcuts(Qt::Key_Down), ElementState::Down},
        Binding{shortcuts(Qt::Key_Left), ElementState::Left},
        Binding{shortcuts(Qt::Key_Right), ElementState::Right},
        Binding{shortcuts(Qt::Key_Up, false, true), ElementState::Up},
        Binding{shortcuts(Qt::Key_Down, false, true), ElementState::Down},
        Binding{shortcuts(Qt::Key_Left, false, true), ElementState::Left},
        Binding{shortcuts(Qt::Key_Right, false, true), ElementState::Right},
};

} // namespace

// The type check matters because Qt also delivers releases and shortcut overrides as QKeyEvent.
// Ctrl+Shift+C does not match the Ctrl+C row, since the extra Shift makes the masked modifiers
// differ.
bool KeyShortcut::accepts(const QKeyEvent& event) const
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat() || event.key() != key)
        return false;
    Qt::KeyboardModifiers wanted;
    wanted.setFlag(Qt::ControlModifier, control);
    wanted.setFlag(Qt::ShiftModifier, shift);
    wanted.setFlag(Qt::AltModifier, alt);
    return (event.modifiers() & kConsidered) == wanted;
}

// No two rows share both key and modifiers, so the order of the table does not affect the result.
// The row's shift flag equals the real key state because the match is exact.
std::optional<ElementShortcut> elementShortcutFor(const QKeyEvent& event)
{
    for (const Binding& binding : kBindings) {
        if (binding.shortcut.accepts(event))
            return ElementShortcut{binding.operation, binding.shortcut.shift};
    }
    return std::nullopt;
}

// Answers only when the combined state flips. Ctrl down gives true, Shift down as well gives
// nothing, Ctrl up gives nothing because Shift still holds, and Shift up gives false.
std::optional<bool> MultiSelectKey::handle(const QKeyEvent& event)
{
    // Shift extends the selection as Ctrl does; the mode lasts while either is down.
    int bit = 0;
    if (event.key() == Qt::Key_Control)
        bit = 1;
    else if (event.key() == Qt::Key_Shift)
        bit = 2;
    if (bit == 0 || event.isAutoRepeat())
        return std::nullopt;
    // Must be read before the bits change, as the comparison below depends on it.
    const bool before = held();
    if (event.type() == QEvent::KeyPress)
        m_keys |= bit;
    else if (event.type() == QEvent::KeyRelease)
        m_keys &= ~bit;
    else
        return std::nullopt;
    if (held() == before)
        return std::nullopt;
    return held();
}

} // namespace orv
