#pragma once

#include "barcode/barcode_2d_matrix.h"

#include <cstdint>
#include <vector>

namespace orv {

/// The working grid of a 2D encoder, addressed (x, y) as the standards draw; 1 is dark.
struct ModuleGrid
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> modules;

    ModuleGrid(int w, int h)
        : width(w)
        , height(h)
        , modules(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0)
    {}

    void set(int x, int y) { modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = 1; }

    [[nodiscard]] Barcode2DMatrix toMatrix(double ratio = 1.0) const
    {
        Barcode2DMatrix matrix;
        matrix.width = width;
        matrix.height = height;
        matrix.ratio = ratio;
        matrix.pixels.assign(modules.begin(), modules.end());
        return matrix;
    }
};

} // namespace orv
