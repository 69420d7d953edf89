/*
 * Encodes eight digits as 67 modules, four on each side of the centre guard, with a caption split
 * the same way. Unlike EAN-13, every digit has its own bars, so the margins carry the marks "<"
 * and ">" instead of a digit. Caption offsets and guard ranges both depend on this module layout.
 */
#include "barcode/barcode_ean8.h"

namespace orv {

BarcodeModules BarcodeEan8::convert(const QString& data) const
{
    // Parity 0 keeps the whole left half in number set A.
    return guardedModules(checkLength(data, 8), 0, 4, 0);
}

void BarcodeEan8::verifyBytes(const QByteArray& data) const
{
    verifyFixedLength(data, 8);
}

void BarcodeEan8::makeText(const QString& data,
                           double captionWidth,
                           double height,
                           double fontHeight,
                           double lineWidth,
                           bool below,
                           BarcodeTextAlign /*textAlign*/,
                           BarcodeSink& sink) const
{
    const QString t = checkLength(data, 8);
    const double m = lineWidth;
    const double f = fontHeight;
    addText(sink, QStringLiteral("<"), 0, f - m, height, f, below, BarcodeTextAlign::Right);
    addDigitCells(sink, QStringView(t).mid(0, 4), f + 3 * m, m, height, f, below);
    // 3 guard, 28 digit and 5 centre modules precede the right half: 36.
    addDigitCells(sink, QStringView(t).mid(4, 4), f + 36 * m, m, height, f, below);
    addText(sink, QStringLiteral(">"), captionWidth - f + m, f - m, height, f, below, BarcodeTextAlign::Left);
}

double BarcodeEan8::getHeight(int index,
                              int count,
                              double /*width*/,
                              double availableHeight,
                              double fontHeight,
                              double padding,
                              bool drawText) const
{
    const int end = index + count;
    // `end` is one past the run. The centre guard bars are modules 32 and 34, ending at 33 and 35;
    // the closing guard starts at 36 + 28 = 64.
    const bool guard = end < 4 || (index > 31 && end < 36) || index > 63;
    return guardHeight(guard, availableHeight, fontHeight, padding, drawText);
}

double BarcodeEan8::marginLeft(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

double BarcodeEan8::marginRight(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

} // namespace orv
