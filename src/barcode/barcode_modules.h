#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace orv {

/// The modules of a linear symbol, leftmost first; true is dark. Held as bits, lowest first, in place for
/// symbols up to 512 modules, so that encoding a usual symbol allocates nothing for its modules.
class BarcodeModules
{
public:
    BarcodeModules() = default;

    explicit BarcodeModules(std::size_t reserved) { reserve(reserved); }

    /// Appends the low `count` (at most 32) bits of `pattern`, least significant bit first, 1 dark.
    void add(std::uint32_t pattern, int count)
    {
        const auto n = static_cast<std::size_t>(count);
        reserve(m_size + n);
        const std::uint64_t bits = pattern & ((std::uint64_t{1} << n) - 1);
        std::uint64_t* w = words();
        const std::size_t index = m_size >> 6;
        const std::size_t offset = m_size & 63;
        w[index] |= bits << offset;
        if (offset + n > 64)
            w[index + 1] |= bits >> (64 - offset);
        m_size += n;
    }

    void add(bool dark) { add(dark ? 1u : 0u, 1); }

    [[nodiscard]] std::size_t size() const { return m_size; }

    [[nodiscard]] bool empty() const { return m_size == 0; }

    [[nodiscard]] bool operator[](std::size_t i) const { return (words()[i >> 6] >> (i & 63)) & 1; }

    /// Calls `f(start, count, dark)` for each maximal run of equal modules, left to right.
    template <typename F>
    void forEachRun(F&& f) const
    {
        if (m_size == 0)
            return;
        const std::uint64_t* w = words();
        const std::size_t wordCount = (m_size + 63) >> 6;
        std::size_t runStart = 0;
        bool runDark = w[0] & 1;
        for (std::size_t k = 0; k < wordCount; ++k) {
            // Bit j of `edges` is set where module j differs from the one before it, so the loop below walks
            // run boundaries without a chain of scans.
            const std::uint64_t carry = k == 0 ? (w[0] & 1) : (w[k - 1] >> 63);
            std::uint64_t edges = w[k] ^ ((w[k] << 1) | carry);
            if (k + 1 == wordCount && (m_size & 63) != 0)
                edges &= (std::uint64_t{1} << (m_size & 63)) - 1;
            while (edges != 0) {
                const std::size_t at = (k << 6) + static_cast<std::size_t>(std::countr_zero(edges));
                f(runStart, at - runStart, runDark);
                runStart = at;
                runDark = !runDark;
                edges &= edges - 1;
            }
        }
        f(runStart, m_size - runStart, runDark);
    }

    [[nodiscard]] bool operator==(const BarcodeModules& other) const
    {
        const std::size_t n = (m_size + 63) >> 6;
        return m_size == other.m_size && std::equal(words(), words() + n, other.words());
    }

private:
    static constexpr std::size_t kInlineWords = 8;

    [[nodiscard]] std::uint64_t* words() { return m_heap.empty() ? m_inline.data() : m_heap.data(); }

    [[nodiscard]] const std::uint64_t* words() const
    {
        return m_heap.empty() ? m_inline.data() : m_heap.data();
    }

    // One spare word lets add() write past the last module without a check.
    void reserve(std::size_t modules)
    {
        const std::size_t needed = (modules >> 6) + 2;
        if (m_heap.empty()) {
            if (needed <= kInlineWords)
                return;
            m_heap.assign(m_inline.begin(), m_inline.end());
        }
        if (needed > m_heap.size())
            m_heap.resize(std::max(needed, m_heap.size() * 2), 0);
    }

    std::array<std::uint64_t, kInlineWords> m_inline{};
    std::vector<std::uint64_t> m_heap;
    std::size_t m_size = 0;
};

} // namespace orv
