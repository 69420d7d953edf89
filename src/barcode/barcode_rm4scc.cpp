/*
 * Encodes digits and capital letters as four-state bars: a starting ascender, the characters, a
 * check character and a closing full bar. A table computed at compile time holds each character's
 * four bars, looked up by the index from indexOf, which must follow the order of kChars.
 */
#include "barcode/barcode_rm4scc.h"

#include "barcode/barcode_exception.h"

#include <array>

namespace orv {

namespace {

constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The character at i takes its upper halves from row i / 6 and its lower halves from column i mod 6 of this
// list of four-bar patterns, first bar first.
constexpr std::array<std::string_view, 6> kHalves = {"0011", "0101", "0110", "1001", "1010", "1100"};

// Two bits per bar, the first bar lowest: 1 for an upper half, 2 for a lower half. For '0' both
// halves are 0011, so the last two bars are 3 and the value is 3 << 4 | 3 << 6 = 240.
constexpr auto kValues = [] {
    std::array<std::uint32_t, 36> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string_view up = kHalves[i / 6];
        const std::string_view down = kHalves[i % 6];
        std::uint32_t v = 0;
        for (std::size_t bar = 0; bar < 4; ++bar) {
            const std::uint32_t code = (up[bar] == '1' ? 1u : 0u) | (down[bar] == '1' ? 2u : 0u);
            v |= code << (2 * bar);
        }
        values[i] = v;
    }
    return values;
}();

static_assert(kValues[0] == 240 && kValues[1] == 216);

constexpr BarcodeCharSet kSet(kChars);

int indexOf(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::shared_ptr<const BarcodeRm4scc> BarcodeRm4scc::instance()
{
    static const auto shared = std::make_shared<const BarcodeRm4scc>();
    return shared;
}

const BarcodeCharSet& BarcodeRm4scc::charSet() const
{
    return kSet;
}

std::vector<BarcodeHMBar> BarcodeRm4scc::convertHM(const QString& data) const
{
    std::vector<BarcodeHMBar> bars;
    bars.reserve(static_cast<std::size_t>(data.size()) * 4 + 6);
    bars.push_back(BarcodeHMBar::Ascender);
    int rows = 0;
    int columns = 0;
    for (const QChar c : data) {
        const int i = indexOf(c.unicode());
        if (i < 0)
            throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to %2").arg(QString(c), name()));
        addHW(kValues[static_cast<std::size_t>(i)], bars);
        columns += (i + 1) % 6;
        rows += (i / 6 + 1) % 6;
    }
    // Adding 6 before the second modulo keeps a sum of 0 from giving a negative index. For "A1"
    // columns is 5 + 2 = 7 and rows 2 + 1 = 3, so check is 2 * 6 + 0 = 12, 'C'.
    const int check = (((rows - 1) % 6 + 6) % 6) * 6 + ((columns - 1) % 6 + 6) % 6;
    addHW(kValues[static_cast<std::size_t>(check)], bars);
    bars.push_back(BarcodeHMBar::Full);
    return bars;
}

} // namespace orv
