#pragma once

#include "base/screen_utils.h"

#include <QSizeF>

#include <memory>

namespace orv {

class ElData;
class ElFrame;
class ElTableStyle;

/// The edits of a table's grid that the table panel, its undo actions and the editing frame share. Sizes
/// in the style are dots; frames are view units at `mm1` pixels per millimetre.
namespace TableCells {

/// Refits the columns and rows to a frame that was resized (the frame already has its new size): the
/// growth is shared in proportion to the sizes, each held within 24 to 800 dots. The frame takes the new
/// totals; the result is how much the table grew, which differs from the frame's change where a bound held.
QSizeF calculateCellsSize(ElTableStyle& style, ElFrame& frame, double mm1 = ScreenUtils::mm1());

/// Merges the block covered by the selected cells into one merged cell; nothing with fewer than two.
void combineCells(ElTableStyle& style);

/// Dissolves the merged cell `cell`; false, changing nothing, when it is not a merged cell of the table.
bool splitCell(ElTableStyle& style, const ElData& cell);

/// Removes or adds the last row or column; the frame takes the new totals. The only row or column stays.
void removeEndRow(ElTableStyle& style, ElFrame& frame, double mm1 = ScreenUtils::mm1());
void addEndRow(ElTableStyle& style, ElFrame& frame, double mm1 = ScreenUtils::mm1());
void removeEndColumn(ElTableStyle& style, ElFrame& frame, double mm1 = ScreenUtils::mm1());
void addEndColumn(ElTableStyle& style, ElFrame& frame, double mm1 = ScreenUtils::mm1());

/// A new blank, centred cell of the grid at (row, col).
[[nodiscard]] std::shared_ptr<ElData> newCell(qint64 id, int row, int col);

} // namespace TableCells
} // namespace orv
