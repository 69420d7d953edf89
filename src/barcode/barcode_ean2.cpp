/*
 * Encodes the short add-on symbols: a start pattern, then digits parted by two-module separators.
 * No check digit is drawn; convert folds a check value into the choice of number set per digit.
 * addOnModules takes data of any length, so a longer add-on needs just its own parity rule.
 */
#include "barcode/barcode_ean2.h"

namespace orv {

std::shared_ptr<const BarcodeEan2> BarcodeEan2::instance()
{
    static const auto shared = std::make_shared<const BarcodeEan2>();
    return shared;
}

BarcodeModules BarcodeEan2::addOnModules(const QString& data, std::uint32_t parity) const
{
    BarcodeModules modules(static_cast<std::size_t>(data.size()) * 9 + 5);
    modules.add(0b11010, 5); // one light module, then the add-on guard 1011
    for (qsizetype k = 0; k < data.size(); ++k) {
        // Separators stand between digits, so none precedes the first; 0b10 adds a light module,
        // then a dark one.
        if (k > 0)
            modules.add(0b10, 2);
        const int d = digitAt(data[k]);
        modules.add((parity >> k) & 1 ? patternG(d) : patternL(d), 7);
    }
    return modules;
}

BarcodeModules BarcodeEan2::convert(const QString& data) const
{
    verify(data);
    // Two verified digits always read as a number.
    const int value = data.toInt();
    constexpr std::uint32_t kParity[4] = {0b00, 0b10, 0b01, 0b11};
    // For "05", 5 % 4 = 1 selects 0b10: first digit in set A, second in set B.
    return addOnModules(data, kParity[value % 4]);
}

void BarcodeEan2::makeText(const QString& data,
                           double captionWidth,
                           double height,
                           double fontHeight,
                           double /*lineWidth*/,
                           bool below,
                           BarcodeTextAlign /*textAlign*/,
                           BarcodeSink& sink) const
{
    addText(sink, data, 0, captionWidth, height, fontHeight, below, BarcodeTextAlign::Center);
}

} // namespace orv
