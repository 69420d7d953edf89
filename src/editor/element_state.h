#pragma once

namespace orv {

/// The keyboard operations on the selected elements of a canvas.
enum class ElementState
{
    Copy,
    /// Cut: copy, then delete.
    Corp,
    Paste,
    Rotation,
    Delete,
    Lock,
    SelectedAll,
    UnSelectedAll,
    Bold,
    Italic,
    Underline,
    Up,
    Down,
    Left,
    Right,
    /// The multi-select key went down or up.
    MultiSelect,
};

} // namespace orv
