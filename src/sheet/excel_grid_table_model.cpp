/*
 * Feeds a table view from an `ExcelGrid` it only reads: texts and brushes are worked out from the
 * grid at each request, with nothing cached. View columns are turned into grid columns first,
 * since the grid decides their order, while rows are the same on both sides. After the grid has
 * changed, `reload` or `selectionChanged` has to be called, or the view goes on showing what it
 * got before.
 */
#include "sheet/excel_grid_table_model.h"

#include "sheet/excel_grid.h"

#include <QBrush>
#include <QColor>

namespace orv {
namespace {

const QColor kCell(0xFF, 0xFF, 0xFF);
const QColor kSelected(0x39, 0x7C, 0xE8);
const QColor kStart(0x15, 0x9C, 0x4B);
const QColor kText(0x1A, 0x1A, 0x1A);
const QColor kHeader(0xF5, 0xF5, 0xF5);
const QColor kHeaderMarked(0xEC, 0xEC, 0xEC);
const QColor kOtherColumn(0x9A, 0x9A, 0x9A);

} // namespace

// Holds the grid by reference, so the grid has to outlive the model.
ExcelGridTableModel::ExcelGridTableModel(const ExcelGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{}

int ExcelGridTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int ExcelGridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

int ExcelGridTableModel::gridColumn(int viewColumn) const
{
    return m_grid.columnAtPlace(viewColumn);
}

QVariant ExcelGridTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = gridColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.cellText(row, column);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (!m_grid.isSelected(row, column))
            return QBrush(kCell);
        // `ExcelGridPos` takes the column first. The start cell has its own colour only while it
        // is selected.
        return QBrush(m_grid.startPos() == ExcelGridPos{column, row} ? kStart : kSelected);
    case Qt::ForegroundRole:
        // White text on a selected cell wins over the grey of a column that is not shown.
        if (m_grid.isSelected(row, column))
            return QBrush(kCell);
        return QBrush(m_grid.mode() != 1 && column != m_grid.shownColumn() ? kOtherColumn : kText);
    default:
        return {};
    }
}

QVariant ExcelGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    switch (role) {
    case Qt::DisplayRole:
        return horizontal ? m_grid.titleText(gridColumn(section)) : QString::number(section + 1);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        const bool marked = horizontal ? m_grid.isColumnHasCellSelected(gridColumn(section))
                                       : m_grid.isRowHasCellSelected(section);
        return QBrush(marked ? kHeaderMarked : kHeader);
    }
    case Qt::ForegroundRole:
        return QBrush(kText);
    default:
        return {};
    }
}

void ExcelGridTableModel::reload()
{
    // The grid has already changed by now, so nothing happens between the two calls; they make
    // views drop their indexes and ask for the counts again.
    beginResetModel();
    endResetModel();
}

void ExcelGridTableModel::selectionChanged()
{
    const int rows = rowCount();
    const int columns = columnCount();
    // With no cells, `rows - 1` or `columns - 1` would be -1 and the index invalid.
    if (rows == 0 || columns == 0)
        return;
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

} // namespace orv
