/*
 * Encodes thirteen digits as 95 modules and lays out their caption and bar heights. The first
 * digit gets no bars of its own: it selects the number sets of the next six, which is why convert
 * reads it before calling guardedModules. checkLength normalises the data for bars and caption
 * alike, so both show the same check digit. The caption offsets and the guard ranges in getHeight
 * repeat the module layout and must follow any change to it.
 */
#include "barcode/barcode_ean13.h"

#include "barcode/barcode_patterns.h"

namespace orv {

namespace {

// Parity of the six left-hand digits by the leading digit; bit k set: digit k + 2 in number set B.
constexpr std::array<std::uint32_t, 10> kParity = {
        patternFromModules("000000"),
        patternFromModules("001011"),
        patternFromModules("001101"),
        patternFromModules("001110"),
        patternFromModules("010011"),
        patternFromModules("011001"),
        patternFromModules("011100"),
        patternFromModules("010101"),
        patternFromModules("010110"),
        patternFromModules("011010"),
};

// Pins the bit order, first character in bit 0: "001011" sets bits 2, 4 and 5, so 4 + 16 + 32 =
// 52.
static_assert(kParity[1] == 52);

} // namespace

BarcodeModules BarcodeEan13::convert(const QString& data) const
{
    const QString t = checkLength(data, 13);
    return guardedModules(t, 1, 6, kParity[static_cast<std::size_t>(digitAt(t[0]))]);
}

void BarcodeEan13::verifyBytes(const QByteArray& data) const
{
    verifyFixedLength(data, 13);
}

void BarcodeEan13::makeText(const QString& data,
                            double captionWidth,
                            double height,
                            double fontHeight,
                            double lineWidth,
                            bool below,
                            BarcodeTextAlign /*textAlign*/,
                            BarcodeSink& sink) const
{
    const QString t = checkLength(data, 13);
    const double m = lineWidth;
    const double left = marginLeft(true, captionWidth, fontHeight);
    const double right = marginRight(true, captionWidth, fontHeight);
    // The leading digit stands in the left margin, right-aligned to end one module before the
    // bars.
    addText(sink, oneChar(t[0]), 0, left - m, height, fontHeight, below, BarcodeTextAlign::Right);
    addDigitCells(sink, QStringView(t).mid(1, 6), left + 3 * m, m, height, fontHeight, below);
    // The right half starts after 3 guard, 42 digit and 5 centre modules: 3 + 42 + 5 = 50.
    addDigitCells(sink, QStringView(t).mid(7, 6), left + 50 * m, m, height, fontHeight, below);
    addText(sink,
            QStringLiteral(">"),
            captionWidth - right + m,
            right - m,
            height,
            fontHeight,
            below,
            BarcodeTextAlign::Left);
}

double BarcodeEan13::getHeight(int index,
                               int /*count*/,
                               double /*width*/,
                               double availableHeight,
                               double fontHeight,
                               double padding,
                               bool drawText) const
{
    // The centre guard covers modules 45 to 49, but 45 and 49 are light, so its bars lie within 46
    // to 48. The closing guard starts at 50 + 42 = 92.
    const bool guard = index < 3 || (index >= 46 && index <= 48) || index > 91;
    return guardHeight(guard, availableHeight, fontHeight, padding, drawText);
}

double BarcodeEan13::marginLeft(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

double BarcodeEan13::marginRight(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

} // namespace orv
