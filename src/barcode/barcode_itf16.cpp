/*
 * Draws the ITF-16 caption through makeGroupedText, passing every argument on unchanged.
 */
#include "barcode/barcode_itf16.h"

namespace orv {

void BarcodeItf16::makeText(const QString& data,
                            double captionWidth,
                            double height,
                            double fontHeight,
                            double lineWidth,
                            bool below,
                            BarcodeTextAlign textAlign,
                            BarcodeSink& sink) const
{
    // The group sizes add up to the full number: 1 + 2 + 2 + 5 + 5 + 1 = 16.
    makeGroupedText(
            data, {1, 2, 2, 5, 5, 1}, captionWidth, height, fontHeight, lineWidth, below, textAlign, sink);
}

} // namespace orv
