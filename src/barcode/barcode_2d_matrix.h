#pragma once

#include <functional>
#include <vector>

namespace orv {

/// The module matrix of a 2D symbol.
struct Barcode2DMatrix
{
    /// Module columns.
    int width = 0;
    /// Module rows.
    int height = 0;
    /// Height of one module row divided by the module width.
    double ratio = 1.0;
    /// All modules row after row, true dark; unused when `isDark` is set.
    std::vector<bool> pixels;
    /// Reads a module on demand (row, column); set by `fromXY` so the source is asked on every traversal.
    std::function<bool(int, int)> isDark;

    [[nodiscard]] bool at(int row, int column) const
    {
        return isDark ? isDark(row, column) : pixels[static_cast<std::size_t>(row) * width + column];
    }

    /// A matrix with ratio 1 whose modules are read from `isDark(row, column)` each time they are traversed.
    [[nodiscard]] static Barcode2DMatrix fromXY(int width, int height, std::function<bool(int, int)> isDark)
    {
        Barcode2DMatrix matrix;
        matrix.width = width;
        matrix.height = height;
        matrix.isDark = std::move(isDark);
        return matrix;
    }
};

} // namespace orv
