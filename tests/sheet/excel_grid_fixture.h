/*
 * Builds small in-memory workbooks for the grid tests from string literals, so that no file has to
 * be read. threeByThree fills its sheet through makeWorkbook, and the text of a cell there names
 * its own row and column.
 */
#pragma once

#include "sheet/excel_data.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

using SheetRows = std::vector<std::vector<const char*>>;

/// A workbook from literal sheets; a null pointer is an absent cell.
inline std::shared_ptr<ExcelData>
makeWorkbook(std::initializer_list<std::pair<const char*, SheetRows>> sheets)
{
    auto data = std::make_shared<ExcelData>();
    for (const auto& [name, rows] : sheets) {
        std::vector<std::vector<std::optional<QString>>> cells;
        for (const auto& row : rows) {
            // Done for an empty row list too, so {} reaches fromRows as a row without cells.
            cells.emplace_back();
            for (const char* cell : row)
                cells.back().push_back(cell ? std::optional<QString>(QString::fromUtf8(cell)) : std::nullopt);
        }
        data->sheets.push_back(ExcelSheet::fromRows(QString::fromUtf8(name), cells));
    }
    return data;
}

/// Three rows of three columns, "r<row>c<column>".
inline std::shared_ptr<ExcelData> threeByThree()
{
    return makeWorkbook(
            {{"S", {{"r0c0", "r0c1", "r0c2"}, {"r1c0", "r1c1", "r1c2"}, {"r2c0", "r2c1", "r2c2"}}}});
}

} // namespace orv
