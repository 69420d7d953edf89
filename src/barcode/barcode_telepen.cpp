#include "barcode/barcode_telepen.h"

#include <array>

namespace orv {

namespace {

// The character's seven bits and an even-parity eighth, read from the least significant: a 1 is a narrow bar
// and space; two 0s a wide bar and narrow space; 010 a wide bar and wide space; 0 1..1 0 (two or more ones) a
// narrow bar and wide space, narrow pairs, then a narrow bar and wide space. Narrow is 1 module, wide 3.
constexpr std::uint32_t telepen(int code)
{
    int bits = code & 0x7F;
    int ones = 0;
    for (int b = 0; b < 7; ++b)
        ones += (bits >> b) & 1;
    if (ones % 2 != 0)
        bits |= 0x80;
    std::uint32_t pattern = 0;
    int module = 0;
    const auto element = [&](bool dark, int width) {
        for (int i = 0; i < width; ++i, ++module)
            if (dark)
                pattern |= std::uint32_t{1} << module;
    };
    for (int p = 0; p < 8;) {
        if ((bits >> p) & 1) {
            element(true, 1);
            element(false, 1);
            ++p;
            continue;
        }
        int q = p + 1;
        while (q < 8 && ((bits >> q) & 1))
            ++q;
        const int n = q - p - 1; // ones between this 0 and the next
        if (n == 0) {
            element(true, 3);
            element(false, 1);
        } else if (n == 1) {
            element(true, 3);
            element(false, 3);
        } else {
            element(true, 1);
            element(false, 3);
            for (int i = 0; i < n - 2; ++i) {
                element(true, 1);
                element(false, 1);
            }
            element(true, 1);
            element(false, 3);
        }
        p = q + 1;
    }
    return pattern;
}

constexpr auto kPatterns = [] {
    std::array<std::uint32_t, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = telepen(c);
    return table;
}();

static_assert(kPatterns[0] == 30583 && kPatterns[127] == 21845);
static_assert(kPatterns['_'] == 7509 && kPatterns['z'] == 21831);

constexpr BarcodeCharSet kSet = BarcodeCharSet::range(0, 127);

} // namespace

std::shared_ptr<const BarcodeTelepen> BarcodeTelepen::instance()
{
    static const auto shared = std::make_shared<const BarcodeTelepen>();
    return shared;
}

const BarcodeCharSet& BarcodeTelepen::charSet() const
{
    return kSet;
}

std::uint32_t BarcodeTelepen::pattern(int code)
{
    return kPatterns[static_cast<std::size_t>(code & 0x7F)];
}

BarcodeModules BarcodeTelepen::convert(const QString& data) const
{
    BarcodeModules modules(static_cast<std::size_t>(data.size() + 3) * 16);
    modules.add(kPatterns['_'], 16);
    int sum = 0;
    for (const QChar c : data) {
        const char16_t u = c.unicode();
        if (u > 127)
            throw unableToEncode(QString(c));
        modules.add(kPatterns[u], 16);
        sum += u;
    }
    const int r = sum % 127;
    modules.add(kPatterns[r == 0 ? 0 : 127 - r], 16);
    modules.add(kPatterns['z'], 16);
    return modules;
}

} // namespace orv
