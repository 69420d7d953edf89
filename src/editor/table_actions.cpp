/*
 * Applies and reverts three kinds of table edit: swapping the whole grid for a snapshot, changing
 * the line width, and changing one column width or row height. In each, do and undo share one
 * private routine, fed the newer or the older value, so the stored values are absolute and not
 * differences. The routines change the live table style first and then resize the frame from it.
 * When the element's style is not a table style they change nothing, and the action still reports
 * ok.
 */
#include "editor/table_actions.h"

#include "model/el_table_view_state.h"
#include "render/table_cells.h"

#include <algorithm>

namespace orv {
namespace {

// Has to run after the style holds its new values, as both totals are computed from it.
void fitFrame(ElData& table, const ElTableStyle& style)
{
    table.frame->size = QSizeF(ElTableViewState::calculateTotalWidth(style),
                               ElTableViewState::calculateTotalHeight(style));
}

} // namespace

TableAttributesAction::TableAttributesAction(ElDataPtr table, ElTableStyle before, ElTableStyle after)
    : m_table(std::move(table))
    , m_before(std::move(before))
    , m_after(std::move(after))
{}

void TableAttributesAction::restore(const ElTableStyle& snapshot)
{
    auto* live = m_table->styleAs<ElTableStyle>();
    if (live == nullptr)
        return;
    // The selected flag sits on each cell's state as well as in the list, so it is switched by
    // hand. Clearing comes first, so a cell in both selections ends up selected, and both loops
    // run while the live style still lists the old selection.
    for (const auto& cell : live->selectedCells)
        cell->state->isSelected = false;
    for (const auto& cell : snapshot.selectedCells)
        cell->state->isSelected = true;
    live->restoreTempStyle(snapshot);
    fitFrame(*m_table, *live);
}

ActionResult TableAttributesAction::doAction()
{
    restore(m_after);
    return ok();
}

ActionResult TableAttributesAction::undoAction()
{
    restore(m_before);
    return ok();
}

TableLineWidthIAction::TableLineWidthIAction(ElDataPtr table, double newWidth, double oldWidth)
    : m_table(std::move(table))
    , m_new(newWidth)
    , m_old(oldWidth)
{}

void TableLineWidthIAction::apply(double width)
{
    auto* style = m_table->styleAs<ElTableStyle>();
    if (style == nullptr)
        return;
    style->lineWidth = width;
    fitFrame(*m_table, *style);
    // Comes after the frame is fitted, because the frame is passed in and must already have its
    // new size.
    TableCells::calculateCellsSize(*style, *m_table->frame);
}

ActionResult TableLineWidthIAction::doAction()
{
    apply(m_new);
    return ok();
}

ActionResult TableLineWidthIAction::undoAction()
{
    apply(m_old);
    return ok();
}

TableSizeIAction::TableSizeIAction(
        Axis axis, ElDataPtr table, double newValue, double oldValue, ElDataPtr cell)
    : m_axis(axis)
    , m_table(std::move(table))
    , m_new(newValue)
    , m_old(oldValue)
    , m_cell(std::move(cell))
{}

void TableSizeIAction::apply(double value)
{
    auto* style = m_table->styleAs<ElTableStyle>();
    if (style == nullptr || !m_cell)
        return;
    const ElTableCellStyle* cellStyle = m_cell->styleAs<ElTableCellStyle>();
    if (cellStyle == nullptr)
        return;
    int row = cellStyle->row;
    int col = cellStyle->col;
    // A merged cell, found by pointer, gives its minRow and minCol instead. With minRow 2 and
    // minCol 1 it resizes rowHeights[2] or colWidths[1].
    if (std::ranges::find(style->combineCells, m_cell) != style->combineCells.end()) {
        row = cellStyle->minRow;
        col = cellStyle->minCol;
    }
    auto& sizes = m_axis == Axis::Column ? style->colWidths : style->rowHeights;
    const int index = m_axis == Axis::Column ? col : row;
    // A cell whose row or column lies outside the current lists leaves the table as it is.
    if (index < 0 || static_cast<std::size_t>(index) >= sizes.size())
        return;
    sizes[static_cast<std::size_t>(index)] = value;
    fitFrame(*m_table, *style);
}

ActionResult TableSizeIAction::doAction()
{
    apply(m_new);
    return ok();
}

ActionResult TableSizeIAction::undoAction()
{
    apply(m_old);
    return ok();
}

QString TableSizeIAction::toString() const
{
    return m_axis == Axis::Column ? QStringLiteral("TableColWidthIAction")
                                  : QStringLiteral("TableRowHeightIAction");
}

} // namespace orv
