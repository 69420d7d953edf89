#pragma once

#include <QSize>

/// Process-wide sizes and switches of the main window.
namespace orv::GlobalConfig {

/// The main window's size: the rule below for the primary display, but never below its size for a display
/// 1080 high (the pages are not scaled down), and within the room the desktop leaves on the display.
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
