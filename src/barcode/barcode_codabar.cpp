/*
 * Draws Codabar by table lookup: the start letter, the data characters and the stop letter, with
 * one light module between neighbours. The table is computed at compile time from width strings,
 * and convert() uses it for validation as well as for drawing.
 */
#include "barcode/barcode_codabar.h"

#include "barcode/barcode_patterns.h"

#include <array>

namespace orv {

namespace {

// Narrow bars and spaces are one module, wide ones two.
constexpr std::string_view kChars = "0123456789-$:/.+ABCD";
constexpr std::array<std::string_view, 20> kWidths = {
        "1111122", "1111221", "1112112", "2211111", "1121121", "2111121", "1211112",
        "1211211", "1221111", "2112111", "1112211", "1122111", "2111212", "2121112",
        "2121211", "1121212", "1122121", "1212112", "1112122", "1112221",
};

// modules is 0 for characters outside the symbology, which convert() relies on to refuse them.
struct Entry
{
    std::uint32_t pattern = 0;
    int modules = 0;
};

constexpr auto kTable = [] {
    std::array<Entry, 128> table{};
    for (std::size_t i = 0; i < kChars.size(); ++i) {
        int modules = 0;
        for (const char w : kWidths[i])
            modules += w - '0';
        table[static_cast<std::size_t>(kChars[i])] = {patternFromWidths(kWidths[i]), modules};
    }
    return table;
}();

constexpr BarcodeCharSet kSet("0123456789-$:/.+");

// Relies on the enumerators A to D having the values 0 to 3.
constexpr Entry startStop(BarcodeCodabarStartStop letter)
{
    return kTable[static_cast<std::size_t>('A' + static_cast<int>(letter))];
}

} // namespace

BarcodeCodabar::BarcodeCodabar(BarcodeCodabarStartStop startCharacter, BarcodeCodabarStartStop stopCharacter)
    : m_start(startCharacter)
    , m_stop(stopCharacter)
{}

const BarcodeCharSet& BarcodeCodabar::charSet() const
{
    return kSet;
}

BarcodeModules BarcodeCodabar::convert(const QString& data) const
{
    // A character has 9 or 10 modules and at most one gap, so 11 each is enough; the 2 counts the
    // start and stop letters.
    BarcodeModules modules(static_cast<std::size_t>(data.size() + 2) * 11);
    const Entry start = startStop(m_start);
    modules.add(start.pattern, start.modules);
    modules.add(false);
    for (const QChar c : data) {
        // The limit of 64 ends just before the letter A and also keeps the index inside the 128
        // entries.
        const char16_t u = c.unicode();
        // The start and stop letters cannot stand in the data.
        if (u > 64 || u == u'*' || kTable[u].modules == 0)
            throw unableToEncode(QString(c));
        modules.add(kTable[u].pattern, kTable[u].modules);
        modules.add(false);
    }
    const Entry stop = startStop(m_stop);
    modules.add(stop.pattern, stop.modules);
    return modules;
}

} // namespace orv
