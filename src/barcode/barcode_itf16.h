/*
 * Reuses BarcodeItf14 with a length of 16, keeping its check digit, padding and border choice, and
 * supplies its own name and caption groups.
 */
#pragma once

#include "barcode/barcode_itf14.h"

namespace orv {

/// ITF-16: fifteen digits and the check digit, captioned in groups.
class BarcodeItf16 : public BarcodeItf14
{
public:
    // Uses the protected constructor, because the public one fixes the length at 14.
    BarcodeItf16(std::optional<double> borderWidth, bool showBorder)
        : BarcodeItf14(borderWidth, showBorder, 16)
    {}

    QString name() const override { return QStringLiteral("ITF 16"); }

    void makeText(const QString& data,
                  double captionWidth,
                  double height,
                  double fontHeight,
                  double lineWidth,
                  bool below,
                  BarcodeTextAlign textAlign,
                  BarcodeSink& sink) const override;
};

} // namespace orv
