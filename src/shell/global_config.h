#pragma once

#include <QSize>

/// Process-wide sizes and switches of the main window.
namespace orv::GlobalConfig {

/// The main window's size: for a display h high, 1.5 × 0.72h + 0.5 wide and 0.72h + 0.5 high, cut to whole
/// pixels (1080 → 1166 × 778).
[[nodiscard]] QSize windowSize();

/// The same rule for a given display height.
[[nodiscard]] QSize windowSizeFor(double screenHeight);

/// Every page dialog has the main window's start size.
[[nodiscard]] QSize pageDialogSize();

/// The main window's shortcuts work only while this is set; text and number fields of the editor clear
/// it while they hold the keyboard focus.
[[nodiscard]] bool keyboardShortcutsEnabled();
void setKeyboardShortcutsEnabled(bool enabled);

} // namespace orv::GlobalConfig
