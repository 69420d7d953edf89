/*
 * Draws an EAN-13 and, when asked, an ISBN line above it. The top strip belongs to that line,
 * which marginTop makes room for, so a digit caption requested above is dropped rather than moved.
 */
#include "barcode/barcode_isbn.h"

namespace orv {

void BarcodeIsbn::makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
{
    BarcodeDrawArgs digitsArgs = args;
    if (digitsArgs.textPosition.value_or(0) == 1)
        digitsArgs.textPosition = 0;
    BarcodeEan13::makeBytes(data, digitsArgs, sink);
    if (!m_drawIsbn)
        return;
    const QString t = checkLength(decodeUtf8(data), 13);
    // 9780306406157 becomes "ISBN 978-030640615-7"; the group and publisher parts are not
    // separated.
    const QString line = QStringLiteral("ISBN %1-%2-%3").arg(t.left(3), t.mid(3, 9), t.mid(12, 1));
    addText(sink, line, 0, args.width, 0, args.fontHeight.value_or(0), false, BarcodeTextAlign::Center);
}

double BarcodeIsbn::marginTop(double /*width*/, double fontHeight, double textTopPadding) const
{
    return m_drawIsbn ? fontHeight + textTopPadding : 0;
}

double BarcodeIsbn::marginLeft(bool drawText, double /*width*/, double fontHeight) const
{
    // The side margins stay when either text is drawn.
    return drawText || m_drawIsbn ? fontHeight : 0;
}

double BarcodeIsbn::marginRight(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText || m_drawIsbn ? fontHeight : 0;
}

} // namespace orv
