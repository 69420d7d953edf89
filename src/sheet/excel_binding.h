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

/// The sheet rows of a bound element's pages in `grid`: the pages' part ids step as the rows of one
/// column do, and that column holds the pages' texts on those rows. None when no column does, or when a
/// page has no part.
[[nodiscard]] std::optional<std::vector<int>> findRows(const ExcelGrid& grid,
                                                       const std::vector<std::optional<BoundPage>>& pages);

/// `contents` kept on the sorted sheet rows `from`, laid onto the sorted rows `to` that hold them all: a
/// row without a content of its own gets an empty one without parts.
[[nodiscard]] std::vector<Content>
layOut(std::vector<Content> contents, const std::vector<int>& from, const std::vector<int>& to);

/// The title of the column (as the import window showed it) that `addExcelElement` made `part` from in this
/// run; empty for any other part. A template read from its file keeps the title on the bound element.
[[nodiscard]] QString columnOf(const CustomData& part);

} // namespace orv::ExcelBinding
