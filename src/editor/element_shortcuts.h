#pragma once

#include "editor/element_state.h"

#include <Qt>

#include <optional>

class QKeyEvent;

namespace orv {

/// A single-key shortcut: one key with exactly these modifiers. `control` is the control key, which Qt
/// already reads as the command key on macOS, so one table serves both.
struct KeyShortcut
{
    int key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;

    /// True for a press (not a repeat) of the key with exactly the modifiers asked for.
    [[nodiscard]] bool accepts(const QKeyEvent& event) const;
};

/// Builds a shortcut; the flags are off unless given.
[[nodiscard]] constexpr KeyShortcut
shortcuts(int key, bool control = false, bool shift = false, bool alt = false)
{
    return KeyShortcut{key, control, shift, alt};
}

/// What a key does to the selected elements: the operation, and whether shift was held (for the 5 mm moves).
struct ElementShortcut
{
    ElementState operation = ElementState::Copy;
    bool shift = false;
};

/// The element shortcut of a key press of the editing page, if it is one.
[[nodiscard]] std::optional<ElementShortcut> elementShortcutFor(const QKeyEvent& event);

/// Follows the multi-select key (control; command on macOS). A press that is not a repeat and a release
/// each answer the new held state, which the page sends as the multi-select operation; repeats and other
/// keys answer none.
class MultiSelectKey
{
public:
    std::optional<bool> handle(const QKeyEvent& event);

    [[nodiscard]] bool held() const { return m_keys != 0; }

    /// The window lost the focus: a release it never sees must not leave the key held.
    void reset() { m_keys = 0; }

private:
    /// Ctrl (1) and Shift (2) as they are down.
    int m_keys = 0;
};

} // namespace orv
