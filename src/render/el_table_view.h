#pragma once

#include "render/render_context.h"

class QPainter;

namespace orv {

class ElData;

/// The table element: its cells laid out between the grid lines, each drawn by the text painter.
namespace ElTableView {

/// Cleans the cell selection up for the table's own selection and lays every drawn cell out: its frame
/// (from the middle of its left grid line to the middle of its right one) and its paragraph.
void prepare(ElData& table, const RenderContext& context);

/// Paints the prepared cells in the table's unturned box, then the border around the whole table.
void paint(QPainter& painter, const ElData& table, const RenderContext& context);

} // namespace ElTableView
} // namespace orv
