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

/// Carries a key state from the import page to the sheet page on the event bus.
struct ExcelShortKeyEvent
{
    ExcelState state = ExcelState::Cancel;
};

} // namespace orv
