#pragma once

#include <QAbstractTableModel>

namespace orv {

class ExcelGrid;

/// Shows an `ExcelGrid` to a table view: cells with their selection colours, column titles and row numbers
/// highlighted while they hold a selected cell. Every column is in view; in single-column mode the shown
/// column comes first and the others, greyed, follow. The selection lives in the grid, never in the view.
class ExcelGridTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ExcelGridTableModel(const ExcelGrid& grid, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// The grid column a view column shows.
    [[nodiscard]] int gridColumn(int viewColumn) const;

    /// The grid was loaded again: rows and columns may differ.
    void reload();
    /// The selection changed: repaint cells and headers.
    void selectionChanged();

private:
    const ExcelGrid& m_grid;
};

} // namespace orv
