#pragma once

#include <cstdint>
#include <vector>

namespace orv {

/// The modules of a 2D symbol before it becomes a Barcode2DMatrix: row-major, 1 is dark.
struct ModuleGrid
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> modules;

    ModuleGrid() = default;

    ModuleGrid(int w, int h)
        : width(w)
        , height(h)
        , modules(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0)
    {}

    void set(int x, int y) { modules[static_cast<std::size_t>(y) * width + x] = 1; }

    [[nodiscard]] bool get(int x, int y) const
    {
        return modules[static_cast<std::size_t>(y) * width + x] != 0;
    }
};

} // namespace orv
