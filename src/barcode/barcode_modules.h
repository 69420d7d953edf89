#pragma once

#include <cstdint>
#include <vector>

namespace orv {

/// The modules of a linear symbol, leftmost first; true is dark.
class BarcodeModules
{
public:
    BarcodeModules() = default;

    explicit BarcodeModules(std::size_t reserved) { m_modules.reserve(reserved); }

    /// Appends the low `count` bits of `pattern`, least significant bit first, 1 dark.
    void add(std::uint32_t pattern, int count)
    {
        for (int i = 0; i < count; ++i, pattern >>= 1)
            m_modules.push_back(static_cast<std::uint8_t>(pattern & 1));
    }

    void add(bool dark) { m_modules.push_back(dark ? 1 : 0); }

    [[nodiscard]] std::size_t size() const { return m_modules.size(); }

    [[nodiscard]] bool empty() const { return m_modules.empty(); }

    [[nodiscard]] bool operator[](std::size_t i) const { return m_modules[i] != 0; }

    [[nodiscard]] bool operator==(const BarcodeModules&) const = default;

private:
    std::vector<std::uint8_t> m_modules;
};

} // namespace orv
