/*
 * Supplies the default grid of a new table and works out a table's drawn size. Sizes are kept in
 * dots and turned into pixels only in the results, through mm1. The totals take the line count
 * from rowCount or colCount but sum the whole size list, so count and list must agree.
 */
#include "model/el_table_view_state.h"

#include "model/el_data.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"

#include <cmath>
#include <numeric>

namespace orv {
namespace {

constexpr int kDefaultRows = 3;
constexpr int kDefaultColumns = 2;
constexpr double kDefaultRowHeightDots = 40;
constexpr double kDefaultColumnWidthDots = 80;

double totalDots(int count, double lineWidth, const std::vector<double>& sizes)
{
    // A grid of count cells has count + 1 lines, each counted at its truncated width. The default
    // columns with a line width of 4 give 3 × 4 + 160 = 172 dots.
    return (count + 1) * std::trunc(lineWidth) + std::accumulate(sizes.begin(), sizes.end(), 0.0);
}

} // namespace

void ElTableViewState::initCells(ElTableStyle& style, double mm1)
{
    // One zero count is enough to rebuild the grid; a table with both counts set is left
    // untouched.
    if (style.colCount != 0 && style.rowCount != 0)
        return;
    style.colCount = kDefaultColumns;
    style.rowCount = kDefaultRows;
    style.cells.clear();
    style.selectedCells.clear();
    // Reserves six consecutive ids, handed out in the order of the cells' indexes: row 2, column 1
    // gets now + 5.
    const qint64 now = ElData::generateIds(kDefaultRows * kDefaultColumns);
    for (int row = 0; row < kDefaultRows; ++row) {
        for (int col = 0; col < kDefaultColumns; ++col) {
            auto cellStyle = std::make_shared<ElTableCellStyle>();
            cellStyle->textAlign = 1;
            cellStyle->row = row;
            cellStyle->col = col;
            auto frame = std::make_shared<ElFrame>();
            frame->size = QSizeF(10 * mm1, 5 * mm1);
            auto cell =
                    std::make_shared<ElData>(now + row * kDefaultColumns + col,
                                             ElementType::TableCell,
                                             std::make_shared<ElState>(),
                                             std::move(frame),
                                             std::make_shared<ElContent>(ElTableStyle::blankCellContent()),
                                             std::move(cellStyle));
            style.cells.push_back(std::move(cell));
        }
    }
    // The flag on the cell and the entry in selectedCells describe the same selection and are set
    // together.
    style.cells.front()->state->isSelected = true;
    style.selectedCells.push_back(style.cells.front());
    // Replaced, not appended: a grid without rows or columns has no sizes worth keeping.
    style.rowHeights.assign(kDefaultRows, kDefaultRowHeightDots);
    style.colWidths.assign(kDefaultColumns, kDefaultColumnWidthDots);
}

double ElTableViewState::calculateTotalWidth(const ElTableStyle& style, double mm1)
{
    return totalDots(style.colCount, style.lineWidth, style.colWidths) * mm1 / 8;
}

double ElTableViewState::calculateTotalHeight(const ElTableStyle& style, double mm1)
{
    return totalDots(style.rowCount, style.lineWidth, style.rowHeights) * mm1 / 8;
}

} // namespace orv
