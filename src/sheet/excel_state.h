#pragma once

#include <QString>

namespace orv {

/// What a key means in the spreadsheet import dialog.
enum class ExcelState
{
    Area,
    Cancel,
    Enter,
    MultiSelect,
    SelectedAll,
    Tab,
    UnSelectedAll,
};

/// "ExcelState." and the value's name, as in "ExcelState.tab".
[[nodiscard]] QString excelStateName(ExcelState state);

/// Whether the multi-select key or Shift is held down, kept by the import dialog's key handling and read by
/// the sheet page when the key state arrives.
[[nodiscard]] bool excelModifierKeyHeld();
void setExcelModifierKeyHeld(bool held);

/// Carries a key state from the import page to the sheet page on the event bus.
struct ExcelShortKeyEvent
{
    ExcelState state = ExcelState::Cancel;
};

} // namespace orv
