/*
 * Encodes text as Code 93 modules, including the two check characters. Compile-time tables map an
 * ASCII character to its value and a value to a 9-module pattern. Encoding writes start, data, C,
 * K and stop in that order, then one closing bar. The check values index the same pattern table as
 * the data, which is why it also holds values that no input character has.
 */
#include "barcode/barcode_code93.h"

#include "barcode/barcode_patterns.h"

#include <array>

namespace orv {

namespace {

constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Bar and space widths of the values 0 to 46: the 43 characters, the shifts ($) (%) (/) (+), then start/stop.
constexpr std::array<std::string_view, 48> kWidths = {
        "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
        "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
        "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
        "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
        "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141",
};

// Indexed by symbol value, not by character; kValues gives the step from character to value.
constexpr auto kPatterns = [] {
    std::array<std::uint32_t, 48> table{};
    for (std::size_t v = 0; v < kWidths.size(); ++v)
        table[v] = patternFromWidths(kWidths[v]);
    return table;
}();

constexpr std::uint32_t kStartStop = kPatterns[47];

// Widths 111141 put bars at modules 0, 2 and 4 to 7: 1 + 4 + 240 = 245.
static_assert(kStartStop == 245);

// Value of each ASCII character, -1 outside the 43.
constexpr auto kValues = [] {
    std::array<int, 128> values{};
    // Zero is the value of the digit "0", so unmapped characters need a negative marker.
    for (int& v : values)
        v = -1;
    for (std::size_t i = 0; i < kChars.size(); ++i)
        values[static_cast<std::size_t>(kChars[i])] = static_cast<int>(i);
    return values;
}();

constexpr BarcodeCharSet kSet(kChars);

} // namespace

std::shared_ptr<const BarcodeCode93> BarcodeCode93::instance()
{
    static const auto shared = std::make_shared<const BarcodeCode93>();
    return shared;
}

const BarcodeCharSet& BarcodeCode93::charSet() const
{
    return kSet;
}

// Sums are weighted from the last character backwards. For "AB" (values 10 and 11), C is 11 × 1 +
// 10 × 2 = 31, and K is 11 × 2 + 10 × 3 + 31 = 83, modulo 47 = 36.
std::pair<int, int> BarcodeCode93::checkValues(const QString& data) const
{
    int c = 0;
    int k = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = data[n - 1 - i].unicode();
        const int v = u < 128 ? kValues[u] : -1;
        if (v < 0)
            throw unableToEncode(QString(data[n - 1 - i]));
        c += v * static_cast<int>(i % 20 + 1);
        // K weights start at 2 and run to 15 before restarting at 1, because C itself will stand
        // to the right of the data with weight 1.
        k += v * static_cast<int>((i + 1) % 15 + 1);
    }
    c %= 47;
    // C must already be reduced here, since K covers the C character as it is written.
    k = (k + c) % 47;
    return {c, k};
}

BarcodeModules BarcodeCode93::convert(const QString& data) const
{
    BarcodeModules modules(static_cast<std::size_t>(data.size() + 4) * 9 + 1);
    modules.add(kStartStop, 9);
    for (const QChar ch : data) {
        const char16_t u = ch.unicode();
        const int v = u < 128 ? kValues[u] : -1;
        if (v < 0)
            throw unableToEncode(QString(ch));
        modules.add(kPatterns[static_cast<std::size_t>(v)], 9);
    }
    const auto [c, k] = checkValues(data);
    modules.add(kPatterns[static_cast<std::size_t>(c)], 9);
    modules.add(kPatterns[static_cast<std::size_t>(k)], 9);
    modules.add(kStartStop, 9);
    // The stop pattern ends in a light module, so a final bar is needed to bound it.
    modules.add(true);
    return modules;
}

} // namespace orv
