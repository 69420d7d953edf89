#pragma once

#include "sheet/excel_element.h"

#include <optional>
#include <vector>

namespace orv {
class ExcelGrid;
}

namespace orv::ExcelBinding {

/// Turns the grid's selected cells into one element per column that holds selected cells, one content per
/// data page. Pages run from the first to the last selected row; a page on which no selected cell has text is
/// dropped, and when every page is dropped no element is left. Each selected cell's content carries one
/// fixed-text part whose id is `baseId` + column × row count + (row − first row). Absent when nothing is
/// selected. Elements come in column order.
[[nodiscard]] std::optional<std::vector<ExcelElement>> addExcelElement(const ExcelGrid& grid, qint64 baseId);

/// The title of the column (as the import window showed it) that `addExcelElement` made `part` from in this
/// run; empty for any other part. Templates do not store it, so a template read from its file has none.
[[nodiscard]] QString columnOf(const CustomData& part);

} // namespace orv::ExcelBinding
