/*
 * Updates a table's cell selection on a press and finds the cell under a point. The selection is
 * held twice, as a list in the table style and as a flag on each cell's state, and a press updates
 * both together. Ordinary and merged cells live in separate lists, so both are searched.
 */
#include "editor/table_selection.h"

#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"

#include <QRectF>

#include <algorithm>

namespace orv::TableSelection {

bool pointerDown(ElData& table, const ElDataPtr& cell)
{
    auto* style = table.styleAs<ElTableStyle>();
    if (style == nullptr || cell == nullptr)
        return false;
    // Cells are matched by id, so the pointer passed in need not be the one the table stores.
    const auto holds = [&cell](const std::vector<ElDataPtr>& cells) {
        return std::ranges::any_of(cells, [&cell](const ElDataPtr& c) { return c->id == cell->id; });
    };
    if (style->multiSelect) {
        if (!holds(style->cells) && !holds(style->combineCells))
            return false;
        auto& selected = style->selectedCells;
        const auto found =
                std::ranges::find_if(selected, [&cell](const ElDataPtr& c) { return c->id == cell->id; });
        if (found != selected.end()) {
            // Pressing the only selected cell keeps it selected, and the press still counts as
            // handled.
            if (selected.size() > 1) {
                (*found)->state->isSelected = false;
                selected.erase(found);
            }
        } else {
            cell->state->isSelected = true;
            selected.push_back(cell);
        }
        return true;
    }
    style->selectedCells.clear();
    // Flags are rewritten on all cells of both lists, which also clears those of the former
    // selection. If no id matches, the list stays empty.
    for (const auto* cells : {&style->cells, &style->combineCells}) {
        for (const auto& entry : *cells) {
            entry->state->isSelected = entry->id == cell->id;
            if (entry->state->isSelected)
                style->selectedCells.push_back(entry);
        }
    }
    return true;
}

ElDataPtr cellAt(const ElData& table, const QPointF& point)
{
    const auto* style = table.styleAs<ElTableStyle>();
    if (style == nullptr)
        return nullptr;
    const auto contains = [&point](const ElDataPtr& cell) {
        const ElFrame& f = *cell->frame;
        // Edges count as inside, so a point on an edge shared by two cells goes to the one tested
        // first.
        return QRectF(f.x, f.y, f.width(), f.height()).contains(point);
    };
    for (const auto& merged : style->combineCells) {
        if (contains(merged))
            return merged;
    }
    for (const auto& cell : style->cells) {
        const auto* cs = cell->styleAs<ElTableCellStyle>();
        // A cell with a nonzero combineId is passed over even when the point lies in its frame.
        if (cs != nullptr && cs->combineId == 0 && contains(cell))
            return cell;
    }
    return nullptr;
}

} // namespace orv::TableSelection
