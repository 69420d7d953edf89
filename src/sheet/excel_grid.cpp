/*
 * Maps a decoded sheet onto a grid of shown rows and columns and turns clicks and drags into a set
 * of selected cells. Loading a sheet builds the row indexes, the column offset, titles, widths and
 * kinds, through which cell lookups reach the stored rows. Mouse positions become cells in
 * cellAt(), pass through handleSingleCellSelect() and end in select() and deselect(), which keep
 * the cell set and the counts per row and column in agreement. The start cell anchors ranges and
 * stays put while a range is redrawn. A drag expects press, move and release in that order.
 */
#include "sheet/excel_grid.h"

#include "base/log.h"
#include "sheet/sheet_texts.h"

#include <algorithm>

namespace orv {
ExcelGrid::ExcelGrid(int mode)
    : m_mode(mode)
{}

void ExcelGrid::readSheets(std::shared_ptr<const ExcelData> data)
{
    m_data = std::move(data);
    m_sheetNames.clear();
    if (m_data) {
        for (const ExcelSheet& sheet : m_data->sheets)
            m_sheetNames.append(sheet.name);
    }
    m_currentSheet = 0;
    if (!m_sheetNames.isEmpty()) {
        readExcelForSheet(0);
        return;
    }
    // Nothing of an earlier workbook stays in view.
    m_sheet = nullptr;
    // With no rows left, rowCount() is 0 and the bounds checks keep shownRow() from using the null
    // sheet.
    m_rows.clear();
    m_titles.clear();
    m_widths.clear();
    m_types.clear();
    clearSelectCells(true);
    m_rowSelected.clear();
    m_columnSelected.clear();
}

void ExcelGrid::readExcelForSheet(int index)
{
    if (m_sheetNames.isEmpty() || !m_data)
        return;
    // An index past the end means the last sheet: 7 in a workbook of three gives 2.
    m_currentSheet = std::clamp(index, 0, int(m_sheetNames.size()) - 1);
    const QString& name = m_sheetNames.at(m_currentSheet);
    // Two sheets of one name both show the first of them.
    static const ExcelSheet kEmpty(QStringLiteral("Sheet1"), nullptr);
    const ExcelSheet* sheet = &kEmpty;
    for (const ExcelSheet& candidate : m_data->sheets) {
        if (candidate.name == name) {
            sheet = &candidate;
            break;
        }
    }

    m_selected.clear();
    m_rows.clear();
    m_titles.clear();
    m_widths.clear();
    m_types.clear();
    m_start = {};
    m_pressed = {};
    m_shownColumn = 0;
    m_columnOffset = 0;
    m_dragging = false;
    // A plain pointer into the workbook, valid because m_data shares ownership of it; both must
    // change together.
    m_sheet = sheet;
    // Only rows that hold cells are kept, so an empty row costs nothing here either.
    for (int i = 0; i < sheet->storedRowCount(); ++i) {
        if (sheet->storedRow(i).hasText())
            m_rows.push_back(i);
    }
    if (m_rows.empty()) {
        m_rowSelected.clear();
        m_columnSelected.clear();
        return;
    }

    // The widest shown row sets the column count, so no filled cell of a ragged sheet is out of reach.
    size_t columns = 0;
    for (int row = 0; row < int(m_rows.size()); ++row)
        columns = std::max(columns, size_t(shownRow(row).size()));
    // Columns empty in every shown row before the first filled one are left out, as empty rows are.
    m_columnOffset = int(columns);
    for (int row = 0; row < int(m_rows.size()) && m_columnOffset > 0; ++row) {
        const int filled = shownRow(row).firstFilledColumn();
        if (filled >= 0)
            m_columnOffset = std::min(m_columnOffset, filled);
    }
    columns -= size_t(m_columnOffset);
    const double width = m_mode == 1 ? kCellWidthAll : kCellWidthSingle;
    m_titles.reserve(columns);
    const ExcelRow first = shownRow(0);
    for (size_t i = 0; i < columns; ++i) {
        QString title;
        if (m_firstRowAsTitle) {
            title = first.cell(int(i) + m_columnOffset).value_or(QStringLiteral(" "));
        } else {
            // The number counts from the first column kept, not from the sheet's own first: with
            // an offset of 2, "1" labels the sheet's third column.
            title = columnLabel(int(i));
        }
        m_titles.push_back(title);
        m_widths.push_back(width);
        m_types.push_back(ExcelElementType{});
    }
    // The title row leaves only after its cells were read and before the row counts are sized, so
    // m_rowSelected matches the shown rows. A sheet of one row then has titles but no rows.
    if (m_firstRowAsTitle)
        m_rows.erase(m_rows.begin());
    m_rowSelected.assign(m_rows.size(), 0);
    m_columnSelected.assign(columns, 0);
}

QString ExcelGrid::columnLabel(int column)
{
    // One text stands before the number and one after it; trimming removes the loose space when
    // either is empty.
    return (SheetTexts::text(QStringLiteral("colF")) + QLatin1Char(' ') + QString::number(column + 1)
            + QLatin1Char(' ') + SheetTexts::text(QStringLiteral("colE")))
            .trimmed();
}

void ExcelGrid::setFirstRowAsTitle(bool on)
{
    m_firstRowAsTitle = on;
    readExcelForSheet(m_currentSheet);
}

QString ExcelGrid::cellText(int row, int column) const
{
    // A negative column must be refused here, since adding the offset could turn it into a valid
    // column that was left out: -1 with an offset of 2 gives 1.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    return shownRow(row).text(column + m_columnOffset);
}

QString ExcelGrid::titleText(int column) const
{
    return column >= 0 && column < columnCount() ? m_titles[size_t(column)] : QString();
}

double ExcelGrid::columnWidth(int column) const
{
    return column >= 0 && column < columnCount() ? m_widths[size_t(column)] : 0;
}

ExcelElementType ExcelGrid::columnType(int column) const
{
    return column >= 0 && column < columnCount() ? m_types[size_t(column)] : ExcelElementType{};
}

bool ExcelGrid::isSelected(int row, int column) const
{
    return m_selected.contains(row, column);
}

std::vector<ExcelGridPos> ExcelGrid::selectedCells() const
{
    std::vector<ExcelGridPos> cells;
    cells.reserve(m_selected.size());
    m_selected.forEach([&cells](int row, int column) { cells.push_back(ExcelGridPos{column, row}); });
    return cells;
}

bool ExcelGrid::isRowHasCellSelected(int row) const
{
    return row >= 0 && size_t(row) < m_rowSelected.size() && m_rowSelected[size_t(row)] > 0;
}

bool ExcelGrid::isColumnHasCellSelected(int column) const
{
    return column >= 0 && size_t(column) < m_columnSelected.size() && m_columnSelected[size_t(column)] > 0;
}

void ExcelGrid::setStartPos(int column, int row)
{
    m_start = (column >= 0 && row >= 0) ? ExcelGridPos{column, row} : ExcelGridPos{};
}

void ExcelGrid::clearStartPos()
{
    setStartPos(-1, -1);
}

bool ExcelGrid::noStartPos() const
{
    return !m_start.isSet() && m_selected.empty();
}

void ExcelGrid::clearSelectCells(bool clearStart)
{
    m_selected.clear();
    std::fill(m_rowSelected.begin(), m_rowSelected.end(), 0);
    std::fill(m_columnSelected.begin(), m_columnSelected.end(), 0);
    if (clearStart)
        clearStartPos();
}

void ExcelGrid::select(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // The counts move only when the set really changed, so selecting a cell twice counts it once.
    // The checks for a full row or column rely on this.
    if (m_selected.insert(row, column)) {
        ++m_rowSelected[size_t(row)];
        ++m_columnSelected[size_t(column)];
    }
}

void ExcelGrid::deselect(int row, int column)
{
    if (m_selected.erase(row, column)) {
        --m_rowSelected[size_t(row)];
        --m_columnSelected[size_t(column)];
    }
}

void ExcelGrid::selectRect(ExcelGridPos to)
{
    const ExcelGridPos from = m_start.isSet() ? m_start : to;
    // Clearing first lets a range shrink as well as grow, while the anchor stays. From row 2,
    // column 1 to row 4, column 3 gives nine cells; moving the end to row 3, column 2 leaves four.
    clearSelectCells(false);
    const int top = std::min(from.row, to.row);
    const int bottom = std::max(from.row, to.row);
    const int left = std::min(from.column, to.column);
    const int right = std::max(from.column, to.column);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
            select(row, column);
    }
}

void ExcelGrid::moveStartToRemaining()
{
    const auto first = m_selected.first();
    if (!first) {
        clearStartPos();
        return;
    }
    // The set answers row first, then column, the reverse of setStartPos().
    setStartPos(first->second, first->first);
}

int ExcelGrid::firstColumn() const
{
    return m_mode == 1 ? 0 : m_shownColumn;
}

int ExcelGrid::lastColumn() const
{
    // Without columns this gives -1, so the range from firstColumn() is empty and loops over it do
    // nothing.
    return m_mode == 1 ? columnCount() - 1 : std::min(m_shownColumn, columnCount() - 1);
}

bool ExcelGrid::rowFullySelected(int row) const
{
    return m_rowSelected[size_t(row)] >= lastColumn() - firstColumn() + 1;
}

bool ExcelGrid::columnFullySelected(int column) const
{
    return m_columnSelected[size_t(column)] >= rowCount();
}

void ExcelGrid::handleSingleCellSelect(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < firstColumn() || column > lastColumn())
        return;
    // Area mode and dragging come before replace mode, so a range wins over a plain click.
    if (m_areaMode || m_dragging) {
        if (noStartPos() || !m_start.isSet()) {
            setStartPos(column, row);
            select(row, column);
        } else {
            selectRect(ExcelGridPos{column, row});
        }
        return;
    }
    if (m_replaceMode) {
        // Must be read before the selection is cleared. A click on the only selected cell leaves
        // nothing selected.
        const bool onlyThis = isSelected(row, column) && m_selected.size() == 1;
        clearSelectCells(true);
        if (!onlyThis) {
            select(row, column);
            setStartPos(column, row);
        }
        return;
    }
    if (isSelected(row, column)) {
        deselect(row, column);
        if (m_start == ExcelGridPos{column, row})
            moveStartToRemaining();
        return;
    }
    // While toggling, the start stays at the first cell chosen, until that cell itself is
    // deselected.
    if (noStartPos())
        setStartPos(column, row);
    select(row, column);
}

void ExcelGrid::handleRowSelect(int row)
{
    if (m_mode != 1 || row < 0 || row >= rowCount())
        return;
    const auto selectRow = [this](int r) {
        for (int column = 0; column < columnCount(); ++column)
            select(r, column);
    };
    if (m_areaMode) {
        if (noStartPos() || !m_start.isSet()) {
            selectRow(row);
            setStartPos(0, row);
        } else {
            clearSelectCells(false);
            for (int r = std::min(m_start.row, row); r <= std::max(m_start.row, row); ++r)
                selectRow(r);
        }
        return;
    }
    // Unlike a single cell, a row clicked again in replace mode stays selected.
    if (m_replaceMode) {
        clearSelectCells(true);
        selectRow(row);
        setStartPos(0, row);
        return;
    }
    // A partly selected row is filled first; only a full one is emptied by the toggle.
    if (!rowFullySelected(row)) {
        if (noStartPos())
            setStartPos(0, row);
        selectRow(row);
        return;
    }
    for (int column = 0; column < columnCount(); ++column)
        deselect(row, column);
    // Only the row is compared, because the start may lie in any column of the row just emptied.
    if (m_start.row == row)
        moveStartToRemaining();
}

void ExcelGrid::handleColumnSelect(int column)
{
    // Must run before the range check, which in mode 0 accepts the shown column only. Switching
    // columns also clears the selection and the start, so a range cannot span two columns in this
    // mode.
    if (m_mode != 1)
        setShownColumn(column);
    if (column < firstColumn() || column > lastColumn())
        return;
    const auto selectColumn = [this](int c) {
        for (int row = 0; row < rowCount(); ++row)
            select(row, c);
    };
    if (m_areaMode) {
        if (noStartPos() || !m_start.isSet()) {
            selectColumn(column);
            setStartPos(column, 0);
        } else {
            clearSelectCells(false);
            for (int c = std::min(m_start.column, column); c <= std::max(m_start.column, column); ++c)
                selectColumn(c);
        }
        return;
    }
    if (m_replaceMode) {
        clearSelectCells(true);
        selectColumn(column);
        setStartPos(column, 0);
        return;
    }
    if (!columnFullySelected(column)) {
        if (noStartPos())
            setStartPos(column, 0);
        selectColumn(column);
        return;
    }
    for (int row = 0; row < rowCount(); ++row)
        deselect(row, column);
    if (m_start.column == column)
        moveStartToRemaining();
}

void ExcelGrid::handleSelectAll(bool on)
{
    if (!on) {
        clearSelectCells(true);
        return;
    }
    if (rowCount() == 0 || columnCount() == 0)
        return;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = firstColumn(); column <= lastColumn(); ++column)
            select(row, column);
    }
    setStartPos(firstColumn(), 0);
}

bool ExcelGrid::checkAllCellSelected() const
{
    // Multiplied in 64 bits: 3000 columns by 1,000,000 rows would overflow an int. An empty grid
    // with nothing selected answers true.
    const qint64 all = m_mode == 1 ? qint64(columnCount()) * rowCount() : qint64(rowCount());
    return qint64(m_selected.size()) == all;
}

ExcelGridPos ExcelGrid::cellAt(double x, double y) const
{
    if (rowCount() == 0 || columnCount() == 0)
        return {};
    // Walks the columns in displayed order, adding up widths. With three columns of 134, x = 300
    // passes 134 and 268 and stops at the third; an x beyond 402 keeps this preset last column.
    int column = columnAtPlace(columnCount() - 1);
    double right = 0;
    for (int place = 0; place < columnCount(); ++place) {
        right += m_widths[size_t(columnAtPlace(place))];
        if (x < right) {
            column = columnAtPlace(place);
            break;
        }
    }
    // The limit is applied before the conversion to int, so a huge y cannot overflow. With a row
    // height of 38, y = 80 gives row 2.
    const int row = y < 0 ? 0 : int(std::min<double>(y / kRowHeight, rowCount() - 1));
    return ExcelGridPos{column, row};
}

void ExcelGrid::downSelectedElement(double x, double y)
{
    const ExcelGridPos cell = cellAt(x, y);
    if (!cell.isSet())
        return;
    // With one element to fill, a press in another column makes that column the one to import from.
    if (m_mode != 1)
        setShownColumn(cell.column);
    m_pressed = cell;
    jLog(QStringLiteral("selectDown=> selectCol = %1  selectRow = %2").arg(cell.column).arg(cell.row));
    handleSingleCellSelect(cell.row, cell.column);
}

void ExcelGrid::moveSelectedElement(double x, double y)
{
    if (!m_start.isSet() && !m_pressed.isSet())
        return;
    ExcelGridPos cell = cellAt(x, y);
    // A drag in mode 0 stays in the shown column even when the pointer strays over another.
    if (m_mode != 1 && cell.isSet())
        cell.column = m_shownColumn;
    if (!cell.isSet() || cell == m_start)
        return;
    m_dragging = true;
    // Moves within the cell handled last stop here, so the range is not rebuilt for each pixel.
    if (cell == m_pressed)
        return;
    // The press may have deselected its own cell and left no start. The pressed cell then becomes
    // the anchor, which must happen before m_pressed follows the pointer.
    if (!m_start.isSet() && m_pressed.isSet()) {
        select(m_pressed.row, m_pressed.column);
        setStartPos(m_pressed.column, m_pressed.row);
    }
    m_pressed = cell;
    handleSingleCellSelect(cell.row, cell.column);
}

void ExcelGrid::upSelectedElement()
{
    m_dragging = false;
    m_pressed = {};
}

void ExcelGrid::setColumnKind(int column, ElementType type)
{
    if (column >= 0 && column < columnCount())
        m_types[size_t(column)].elementType = type;
}

void ExcelGrid::resizeColumn(int column, double dx)
{
    // A column of 134 moved by -100 stops at 80, not 34.
    if (column >= 0 && column < columnCount())
        m_widths[size_t(column)] = std::max(kMinColumnWidth, m_widths[size_t(column)] + dx);
}

int ExcelGrid::columnAtPlace(int place) const
{
    if (m_mode == 1 || place < 0)
        return place;
    if (place == 0)
        return m_shownColumn;
    // With column 2 shown out of four, places 0 to 3 give columns 2, 0, 1, 3.
    return place <= m_shownColumn ? place - 1 : place;
}

void ExcelGrid::setShownColumn(int column)
{
    // Returning early for the same column keeps the selection, as each press in mode 0 comes
    // through here.
    if (column == m_shownColumn || column < 0 || column >= columnCount())
        return;
    m_shownColumn = column;
    clearSelectCells(true);
}

} // namespace orv
