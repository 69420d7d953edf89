/*
 * Keeps one bit for each of the 256 byte values in four 64-bit words, so lookup, union and
 * comparison need no search and also work in constant expressions.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orv {

/// A set of byte values, built at compile time.
class BarcodeCharSet
{
public:
    constexpr BarcodeCharSet() = default;

    /// The bytes of `chars`.
    constexpr explicit BarcodeCharSet(std::string_view chars)
    {
        for (const char c : chars)
            insert(static_cast<std::uint8_t>(c));
    }

    [[nodiscard]] static constexpr BarcodeCharSet range(int first, int last)
    {
        BarcodeCharSet set;
        // last is included. The int counter can pass 255, so a range up to the highest byte still
        // ends.
        for (int b = first; b <= last; ++b)
            set.insert(static_cast<std::uint8_t>(b));
        return set;
    }

    // The top two bits pick the word and the low six the bit: 65 goes to word 1, bit 1.
    constexpr void insert(std::uint8_t b) { m_words[b >> 6] |= std::uint64_t{1} << (b & 63); }

    [[nodiscard]] constexpr bool contains(std::uint8_t b) const { return (m_words[b >> 6] >> (b & 63)) & 1; }

    [[nodiscard]] constexpr BarcodeCharSet operator|(const BarcodeCharSet& other) const
    {
        BarcodeCharSet set;
        for (std::size_t i = 0; i < m_words.size(); ++i)
            set.m_words[i] = m_words[i] | other.m_words[i];
        return set;
    }

    [[nodiscard]] constexpr bool operator==(const BarcodeCharSet&) const = default;

private:
    std::array<std::uint64_t, 4> m_words{};
};

} // namespace orv
