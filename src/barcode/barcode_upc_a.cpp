/*
 * Draws UPC-A symbols and their captions. Both convert and makeText start from what checkLength
 * returns for length 12, so bars and text come from the same number. The caption is split 1 + 5 +
 * 5 + 1: the outer digits stand in side margins one font height wide, which exist only when text
 * is drawn.
 */
#include "barcode/barcode_upc_a.h"

namespace orv {

std::shared_ptr<const BarcodeUpcA> BarcodeUpcA::instance()
{
    static const auto shared = std::make_shared<const BarcodeUpcA>();
    return shared;
}

BarcodeModules BarcodeUpcA::convert(const QString& data) const
{
    return guardedModules(checkLength(data, 12), 0, 6, 0);
}

void BarcodeUpcA::verifyBytes(const QByteArray& data) const
{
    verifyFixedLength(data, 12);
}

void BarcodeUpcA::makeText(const QString& data,
                           double captionWidth,
                           double height,
                           double fontHeight,
                           double lineWidth,
                           bool below,
                           BarcodeTextAlign /*textAlign*/,
                           BarcodeSink& sink) const
{
    const QString t = checkLength(data, 12);
    const double m = lineWidth;
    const double f = fontHeight;
    addText(sink, oneChar(t[0]), 0, f - m, height, f, below, BarcodeTextAlign::Right);
    // The inner digits start after the 3 guard modules and the 7 of the first digit; the second
    // group starts at 3 + 42 + 5 = 50, past the left half and the centre guard.
    addDigitCells(sink, QStringView(t).mid(1, 5), f + 10 * m, m, height, f, below);
    addDigitCells(sink, QStringView(t).mid(6, 5), f + 50 * m, m, height, f, below);
    addText(sink, oneChar(t[11]), captionWidth - f + m, f - m, height, f, below, BarcodeTextAlign::Left);
}

// The long stretches are modules 0 to 9 (guard and first digit), 46 to 48 (centre guard) and 85
// onwards (last digit and guard).
double BarcodeUpcA::getHeight(int index,
                              int count,
                              double /*width*/,
                              double availableHeight,
                              double fontHeight,
                              double padding,
                              bool drawText) const
{
    // The first and last digits are drawn as long as the guards.
    const bool guard = index + count < 11 || (index >= 46 && index <= 48) || index >= 85;
    return guardHeight(guard, availableHeight, fontHeight, padding, drawText);
}

double BarcodeUpcA::marginLeft(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

double BarcodeUpcA::marginRight(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

} // namespace orv
