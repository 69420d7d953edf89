/*
 * Fixes the ITF settings to an added check digit, even padding and a length of 14, which leaves
 * only the border to the caller, and replaces the name and the caption.
 */
#pragma once

#include "barcode/barcode_itf.h"

namespace orv {

/// ITF-14: thirteen digits and the check digit, captioned in groups.
class BarcodeItf14 : public BarcodeItf
{
public:
    BarcodeItf14(std::optional<double> borderWidth, bool showBorder)
        : BarcodeItf(true, true, showBorder, borderWidth, 14)
    {}

    QString name() const override { return QStringLiteral("ITF 14"); }

    void makeText(const QString& data,
                  double captionWidth,
                  double height,
                  double fontHeight,
                  double lineWidth,
                  bool below,
                  BarcodeTextAlign textAlign,
                  BarcodeSink& sink) const override;

protected:
    // Lets a derived class keep these settings with another length, as BarcodeItf16 does with 16.
    BarcodeItf14(std::optional<double> borderWidth, bool showBorder, int requiredLength)
        : BarcodeItf(true, true, showBorder, borderWidth, requiredLength)
    {}
};

} // namespace orv
