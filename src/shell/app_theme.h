#pragma once

#include <QColor>

namespace orv::AppTheme {

/// The program's primary colour: title bars of dialogs, the preferred button, selections.
inline const QColor kPrimary = QColor(0x39, 0x7C, 0xE8);
/// Black at 54 % opacity over the page behind a dialog.
inline const QColor kBarrier = QColor(0, 0, 0, 138);
/// The plain button of a dialog.
inline const QColor kPlainButton = QColor(0xF0, 0xF0, 0xF0);

} // namespace orv::AppTheme
