/*
 * Keeps one process-wide flag for the held modifier key and turns key states into names. The flag
 * has no lock, so the key handling that sets it and the code that reads it belong on one thread.
 */
#include "sheet/excel_state.h"

namespace orv {

namespace {

bool& modifierKeyHeld()
{
    static bool held = false;
    return held;
}

} // namespace

bool excelModifierKeyHeld()
{
    return modifierKeyHeld();
}

void setExcelModifierKeyHeld(bool held)
{
    modifierKeyHeld() = held;
}

QString excelStateName(ExcelState state)
{
    // Stays in place for a value outside the enum.
    const char* name = "cancel";
    switch (state) {
    case ExcelState::Area:
        name = "area";
        break;
    case ExcelState::Cancel:
        name = "cancel";
        break;
    case ExcelState::Enter:
        name = "enter";
        break;
    case ExcelState::MultiSelect:
        name = "multiSelect";
        break;
    case ExcelState::SelectedAll:
        name = "selectedAll";
        break;
    case ExcelState::Tab:
        name = "tab";
        break;
    case ExcelState::UnSelectedAll:
        name = "unSelectedAll";
        break;
    }
    return QStringLiteral("ExcelState.") + QLatin1String(name);
}

} // namespace orv
