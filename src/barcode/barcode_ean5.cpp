/*
 * Encodes the five-digit add-on by computing a weighted check value and using it to pick the
 * parity pattern for the inherited addOnModules. The check value is never drawn as a digit.
 */
#include "barcode/barcode_ean5.h"

#include "barcode/barcode_patterns.h"

#include <array>

namespace orv {

namespace {

// Parity of the five digits by the check value; bit k set: digit k + 1 in number set B.
constexpr std::array<std::uint32_t, 10> kParity = {
        patternFromModules("11000"),
        patternFromModules("10100"),
        patternFromModules("10010"),
        patternFromModules("10001"),
        patternFromModules("01100"),
        patternFromModules("00110"),
        patternFromModules("00011"),
        patternFromModules("01010"),
        patternFromModules("01001"),
        patternFromModules("00101"),
};

// The first character lands in bit 0: "11000" gives 1 + 2 = 3.
static_assert(kParity[0] == 3);

} // namespace

std::shared_ptr<const BarcodeEan5> BarcodeEan5::instance()
{
    static const auto shared = std::make_shared<const BarcodeEan5>();
    return shared;
}

QString BarcodeEan5::checkSumModulo10(const QString& data) const
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        sum += (data[i].unicode() - 48) * weight;
        // Swaps 3 and 9. "12345" sums to 15 + 36 + 9 + 18 + 3 = 81, hence '1'.
        weight = 12 - weight;
    }
    // Characters below '0' can make the sum negative; the second modulo still yields a digit.
    return QString(QChar(u'0' + ((sum % 10) + 10) % 10));
}

BarcodeModules BarcodeEan5::convert(const QString& data) const
{
    verify(data);
    return addOnModules(data, kParity[static_cast<std::size_t>(checkSumModulo10(data)[0].unicode() - u'0')]);
}

} // namespace orv
