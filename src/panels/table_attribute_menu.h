#pragma once

#include "panels/property_panel.h"

class QToolButton;

namespace orv {

class DesktopNumberPicker;
class ElTableStyle;

/// The attribute panel of one table: add or remove the last column or row, single or multiple cell
/// selection, merge the selected cells or split the current merged cell, the grid's line width, and the
/// width of the current cell's column and the height of its row (millimetres). Every change but the
/// selection mode is one undo step that puts the table back exactly.
class TableAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit TableAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void addColumn();
    void removeColumn();
    void addRow();
    void removeRow();
    void switchSelectMode();
    /// Splits the current merged cell in split mode, else merges the selected cells.
    void mergeOrSplit();
    void applyLineWidth(int width);
    void applyColumnWidth(int millimetres);
    void applyRowHeight(int millimetres);

    /// The cell the size controls speak of: the first selected, else the first of the grid.
    [[nodiscard]] static ElDataPtr currentCell(const ElTableStyle& style);
    /// The merge button splits: at most one cell is selected and the current cell is a merged cell.
    [[nodiscard]] static bool splitMode(const ElTableStyle& style);

private:
    [[nodiscard]] ElDataPtr table() const;
    /// Records `change` of the grid as one undo step and refreshes.
    void editGrid(const std::function<void(ElData&, ElTableStyle&)>& change);
    void applySize(bool column, int millimetres);

    QToolButton* m_addColumn;
    QToolButton* m_removeColumn;
    QToolButton* m_addRow;
    QToolButton* m_removeRow;
    QToolButton* m_selectMode;
    QToolButton* m_merge;
    DesktopNumberPicker* m_lineWidth;
    QWidget* m_sizeRows;
    DesktopNumberPicker* m_columnWidth;
    DesktopNumberPicker* m_rowHeight;
};

} // namespace orv
