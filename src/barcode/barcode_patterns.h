#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

/// A pattern of alternating bars and spaces, starting with a bar, from its element widths in modules
/// ("2331"); the lowest bit is the first module.
constexpr std::uint32_t patternFromWidths(std::string_view widths)
{
    std::uint32_t pattern = 0;
    int module = 0;
    bool dark = true;
    for (const char w : widths) {
        for (int i = 0; i < w - '0'; ++i, ++module)
            if (dark)
                pattern |= std::uint32_t{1} << module;
        dark = !dark;
    }
    return pattern;
}

/// A pattern from its modules written left to right ("1011").
constexpr std::uint32_t patternFromModules(std::string_view modules)
{
    std::uint32_t pattern = 0;
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == '1')
            pattern |= std::uint32_t{1} << i;
    return pattern;
}

} // namespace orv
