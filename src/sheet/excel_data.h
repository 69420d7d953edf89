#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace orv {

/// One row of a decoded sheet: its cells from the first column on. A cell that is absent or holds no value
/// is none; rows may differ in length.
struct ExcelRow
{
    std::vector<std::optional<QString>> cells;
};

/// One sheet of a decoded workbook; a csv file gives one sheet named "Sheet1".
struct ExcelSheet
{
    QString name;
    /// Every row in order, empty rows included.
    std::vector<ExcelRow> rows;
};

/// A decoded workbook, its sheets in workbook order.
struct ExcelData
{
    std::vector<ExcelSheet> sheets;
};

} // namespace orv
