#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace orv {

/// A set of grid cells as one bit each, kept in bands of 64 rows that are made when a cell of theirs is first
/// added: choosing every cell of a large sheet costs a bit per cell, not a hash node, and a wide sheet pays
/// only for the bands it is chosen in. Cells are visited row by row, each row left to right.
class ExcelCellSet
{
public:
    /// True when the cell was not in the set.
    bool insert(int row, int column);
    /// True when the cell was in the set.
    bool erase(int row, int column);
    [[nodiscard]] bool contains(int row, int column) const;

    [[nodiscard]] std::size_t size() const { return m_count; }

    [[nodiscard]] bool empty() const { return m_count == 0; }

    void clear();

    /// The first cell row by row, as (row, column).
    [[nodiscard]] std::optional<std::pair<int, int>> first() const;
    /// Calls `visit(row, column)` for every cell, row by row.
    void forEach(const std::function<void(int, int)>& visit) const;

private:
    /// By band (row / 64): one word per column, bit (row % 64) set for a cell in the set.
    std::map<int, std::vector<quint64>> m_bands;
    std::size_t m_count = 0;
};

} // namespace orv
