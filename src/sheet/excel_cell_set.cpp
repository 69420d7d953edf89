/*
 * Stores chosen cells as bits: the row's upper bits pick a band, the column picks a word in it,
 * and the row's low six bits pick the bit. The count moves only when a bit flips, so the size
 * needs no scan. Erasing leaves zero words and bands behind, which the scans step over.
 */
#include "sheet/excel_cell_set.h"

namespace orv {

bool ExcelCellSet::insert(int row, int column)
{
    if (row < 0 || column < 0)
        return false;
    // Creates the band when it is missing; row 130, column 3 lands in band 2, word 3, bit 2.
    std::vector<quint64>& words = m_bands[row >> 6];
    if (words.size() <= std::size_t(column))
        words.resize(std::size_t(column) + 1, 0);
    const quint64 bit = quint64(1) << (row & 63);
    if ((words[std::size_t(column)] & bit) != 0)
        return false;
    words[std::size_t(column)] |= bit;
    ++m_count;
    return true;
}

bool ExcelCellSet::erase(int row, int column)
{
    if (row < 0 || column < 0)
        return false;
    const auto band = m_bands.find(row >> 6);
    if (band == m_bands.end() || band->second.size() <= std::size_t(column))
        return false;
    quint64& word = band->second[std::size_t(column)];
    const quint64 bit = quint64(1) << (row & 63);
    if ((word & bit) == 0)
        return false;
    word &= ~bit;
    --m_count;
    return true;
}

bool ExcelCellSet::contains(int row, int column) const
{
    if (row < 0 || column < 0)
        return false;
    const auto band = m_bands.find(row >> 6);
    return band != m_bands.end() && band->second.size() > std::size_t(column)
           && (band->second[std::size_t(column)] >> (row & 63) & 1) != 0;
}

void ExcelCellSet::clear()
{
    m_bands.clear();
    m_count = 0;
}

std::optional<std::pair<int, int>> ExcelCellSet::first() const
{
    for (const auto& [band, words] : m_bands) {
        int bit = 64;
        int column = -1;
        for (std::size_t c = 0; c < words.size(); ++c) {
            if (words[c] == 0)
                continue;
            // Counting trailing zeros is undefined for 0, hence the check above.
            const int lowest = __builtin_ctzll(words[c]);
            // Strictly less, so of several columns in the same row the leftmost wins.
            if (lowest < bit) {
                bit = lowest;
                column = int(c);
            }
        }
        if (column >= 0)
            return std::pair{band * 64 + bit, column};
    }
    return std::nullopt;
}

void ExcelCellSet::forEach(const std::function<void(int, int)>& visit) const
{
    for (const auto& [band, words] : m_bands) {
        // The union of the words marks the rows that hold a cell. `visit` must not clear the set,
        // as the loop still reads this band.
        quint64 any = 0;
        for (const quint64 word : words)
            any |= word;
        while (any != 0) {
            const int bit = __builtin_ctzll(any);
            any &= any - 1;
            for (std::size_t c = 0; c < words.size(); ++c) {
                if ((words[c] >> bit & 1) != 0)
                    visit(band * 64 + bit, int(c));
            }
        }
    }
}

} // namespace orv
