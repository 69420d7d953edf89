#pragma once

#include "model/element_type.h"
#include "sheet/excel_cell_set.h"
#include "sheet/excel_data.h"
#include "sheet/excel_element.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orv {

/// The element kind chosen for one column of the sheet grid.
struct ExcelElementType
{
    ElementType elementType = ElementType::Text;
    int codeType = kExcelCodeType;
};

/// A cell of the grid by column and row; −1, −1 is none.
struct ExcelGridPos
{
    int column = -1;
    int row = -1;

    [[nodiscard]] bool isSet() const { return column >= 0 && row >= 0; }

    friend bool operator==(const ExcelGridPos&, const ExcelGridPos&) = default;
};

/// One sheet of a decoded workbook laid out as a grid of cells, and the user's selection in it: a start cell
/// anchors ranges, and clicks replace, toggle or extend the selection. Mode 1 shows every column, each
/// becoming one new element; mode 0 shows one column at a time, filling one element. Rows that hold no text
/// are not shown; row indexes count shown rows only.
class ExcelGrid
{
public:
    static constexpr double kRowHeight = 38;
    static constexpr double kRowNumberWidth = 67;
    static constexpr double kCellWidthAll = 134;
    static constexpr double kCellWidthSingle = 268;
    static constexpr double kMinColumnWidth = 80;

    explicit ExcelGrid(int mode = 1);

    [[nodiscard]] int mode() const { return m_mode; }

    /// Takes the workbook's sheet names and loads the first sheet.
    void readSheets(std::shared_ptr<const ExcelData> data);
    /// Loads one sheet (the index clamped into range); the selection, widths and kinds start afresh.
    void readExcelForSheet(int index);

    [[nodiscard]] const QStringList& sheetNames() const { return m_sheetNames; }

    [[nodiscard]] int currentSheet() const { return m_currentSheet; }

    [[nodiscard]] bool firstRowAsTitle() const { return m_firstRowAsTitle; }

    /// Flips where the column titles come from and reloads the current sheet.
    void setFirstRowAsTitle(bool on);

    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }

    [[nodiscard]] int columnCount() const { return int(m_titles.size()); }

    /// The text of a shown cell; the empty text for a cell the row does not have.
    [[nodiscard]] QString cellText(int row, int column) const;
    [[nodiscard]] QString titleText(int column) const;
    [[nodiscard]] double columnWidth(int column) const;
    [[nodiscard]] ExcelElementType columnType(int column) const;

    [[nodiscard]] bool isSelected(int row, int column) const;

    [[nodiscard]] int selectedCount() const { return int(m_selected.size()); }

    /// The selected cells in the set's order.
    [[nodiscard]] std::vector<ExcelGridPos> selectedCells() const;

    [[nodiscard]] ExcelGridPos startPos() const { return m_start; }

    [[nodiscard]] ExcelGridPos pressedPos() const { return m_pressed; }

    [[nodiscard]] bool isRowHasCellSelected(int row) const;
    [[nodiscard]] bool isColumnHasCellSelected(int column) const;

    void setStartPos(int column, int row);
    void clearStartPos();
    /// No start cell and nothing selected.
    [[nodiscard]] bool noStartPos() const;
    void clearSelectCells(bool clearStart);

    /// A click replaces the selection when on, toggles cells when off (while the multi-select key is held).
    void setReplaceMode(bool on) { m_replaceMode = on; }

    [[nodiscard]] bool replaceMode() const { return m_replaceMode; }

    /// A click extends a rectangle from the start cell (while Shift is held).
    void setAreaMode(bool on) { m_areaMode = on; }

    [[nodiscard]] bool areaMode() const { return m_areaMode; }

    [[nodiscard]] bool dragging() const { return m_dragging; }

    void handleSingleCellSelect(int row, int column);
    /// Mode 1 only.
    void handleRowSelect(int row);
    void handleColumnSelect(int column);
    void handleSelectAll(bool select);
    [[nodiscard]] bool checkAllCellSelected() const;

    /// Press, drag and release at a position in grid pixels: x from the left edge of the first column, y from
    /// the top of the first row. Positions past the last row or column mean the last one.
    void downSelectedElement(double x, double y);
    void moveSelectedElement(double x, double y);
    void upSelectedElement();

    /// The cell under a position, as press and drag see it.
    [[nodiscard]] ExcelGridPos cellAt(double x, double y) const;

    /// Mode 1: the kind of the elements a column becomes; its code type stays.
    void setColumnKind(int column, ElementType type);
    /// Widens or narrows a column by a handle's movement, never below the minimum width.
    void resizeColumn(int column, double dx);

    [[nodiscard]] int shownColumn() const { return m_shownColumn; }

    /// The column shown at a place from the left: in mode 0 the shown column comes first and the others
    /// follow in their order, so the column to import from is always in view.
    [[nodiscard]] int columnAtPlace(int place) const;

    /// The generic label of a column, "Column 3" for index 2.
    [[nodiscard]] static QString columnLabel(int column);

    /// Mode 0: makes another column the one to import from and clears the selection.
    void setShownColumn(int column);

private:
    [[nodiscard]] ExcelRow shownRow(int row) const { return m_sheet->storedRow(m_rows[size_t(row)]); }

    void select(int row, int column);
    void deselect(int row, int column);
    void selectRect(ExcelGridPos to);
    /// After the start cell was deselected: another selected cell, or none.
    void moveStartToRemaining();
    [[nodiscard]] bool rowFullySelected(int row) const;
    [[nodiscard]] bool columnFullySelected(int column) const;
    /// The columns a row or the whole grid offers: all in mode 1, the shown one in mode 0.
    [[nodiscard]] int firstColumn() const;
    [[nodiscard]] int lastColumn() const;

    int m_mode;
    std::shared_ptr<const ExcelData> m_data;
    QStringList m_sheetNames;
    int m_currentSheet = 0;
    const ExcelSheet* m_sheet = nullptr;
    /// The shown rows as indexes among the sheet's stored rows.
    std::vector<int> m_rows;
    std::vector<QString> m_titles;
    std::vector<double> m_widths;
    std::vector<ExcelElementType> m_types;
    ExcelCellSet m_selected;
    std::vector<int> m_rowSelected;
    std::vector<int> m_columnSelected;
    ExcelGridPos m_start;
    ExcelGridPos m_pressed;
    int m_shownColumn = 0;
    /// Leading sheet columns that are empty in every shown row and left out of the grid.
    int m_columnOffset = 0;
    bool m_firstRowAsTitle = false;
    bool m_replaceMode = true;
    bool m_areaMode = false;
    bool m_dragging = false;
};

} // namespace orv
