#pragma once

#include "editor/i_action.h"
#include "model/el_data.h"
#include "model/el_table_style.h"

#include <memory>

namespace orv {

/// A change of a table's grid (rows or columns added or removed, cells merged or split), between two
/// snapshots made with `ElTableStyle::copyTempStyle`.
class TableAttributesAction : public IAction
{
public:
    TableAttributesAction(ElDataPtr table, ElTableStyle before, ElTableStyle after);

    ActionResult doAction() override;
    ActionResult undoAction() override;

    [[nodiscard]] QString toString() const override { return QStringLiteral("TableAttributesAction"); }

private:
    void restore(const ElTableStyle& snapshot);

    ElDataPtr m_table;
    ElTableStyle m_before;
    ElTableStyle m_after;
};

/// A table's grid-line width, in dots; the cells are refitted to the frame.
class TableLineWidthIAction : public IAction
{
public:
    TableLineWidthIAction(ElDataPtr table, double newWidth, double oldWidth);

    ActionResult doAction() override;
    ActionResult undoAction() override;

    [[nodiscard]] QString toString() const override { return QStringLiteral("TableLineWidthIAction"); }

private:
    void apply(double width);

    ElDataPtr m_table;
    double m_new = 0;
    double m_old = 0;
};

/// One column width or row height of a table, in dots, named through one of its cells; a merged cell
/// stands for the grid cell at its first row and column.
class TableSizeIAction : public IAction
{
public:
    enum class Axis
    {
        Column,
        Row,
    };

    TableSizeIAction(Axis axis, ElDataPtr table, double newValue, double oldValue, ElDataPtr cell);

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;

private:
    void apply(double value);

    Axis m_axis;
    ElDataPtr m_table;
    double m_new = 0;
    double m_old = 0;
    ElDataPtr m_cell;
};

class TableColWidthIAction : public TableSizeIAction
{
public:
    TableColWidthIAction(ElDataPtr table, double newWidth, double oldWidth, ElDataPtr cell)
        : TableSizeIAction(Axis::Column, std::move(table), newWidth, oldWidth, std::move(cell))
    {}
};

class TableRowHeightIAction : public TableSizeIAction
{
public:
    TableRowHeightIAction(ElDataPtr table, double newHeight, double oldHeight, ElDataPtr cell)
        : TableSizeIAction(Axis::Row, std::move(table), newHeight, oldHeight, std::move(cell))
    {}
};

} // namespace orv
