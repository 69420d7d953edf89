#pragma once

#include "model/el_data.h"

#include <QPointF>

namespace orv {

/// The click rules of a table's cells.
namespace TableSelection {

/// A press on `cell` (of this table or of another): with multi-select on, a cell of this table joins the
/// selection or leaves it (never the last one); otherwise it becomes the only selected cell, and a table
/// that does not hold it loses its cell selection. False when the table is no table or, with multi-select
/// on, does not hold the cell.
bool pointerDown(ElData& table, const ElDataPtr& cell);

/// The cell drawn at `point` (the table's unturned box, its top-left at 0, 0), or null.
[[nodiscard]] ElDataPtr cellAt(const ElData& table, const QPointF& point);

} // namespace TableSelection
} // namespace orv
