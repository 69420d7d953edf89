/*
 * Declares the thirteen-digit symbol on top of the shared EAN code. Encoding, caption and bar
 * heights rest on one 95-module layout, so convert, makeText and getHeight have to change
 * together, while the margins hold the characters that makeText sets outside the bars.
 */
#pragma once

#include "barcode/barcode_ean.h"

namespace orv {

/// EAN-13: twelve digits and the check digit.
class BarcodeEan13 : public BarcodeEan
{
public:
    QString name() const override { return QStringLiteral("EAN 13"); }

    // Twelve digits suffice because checkLength completes them with the check digit.
    int minLength() const override { return 12; }

    int maxLength() const override { return 13; }

    BarcodeModules convert(const QString& data) const override;
    void verifyBytes(const QByteArray& data) const override;
    void makeText(const QString& data,
                  double captionWidth,
                  double height,
                  double fontHeight,
                  double lineWidth,
                  bool below,
                  BarcodeTextAlign textAlign,
                  BarcodeSink& sink) const override;
    double getHeight(int index,
                     int count,
                     double width,
                     double availableHeight,
                     double fontHeight,
                     double padding,
                     bool drawText) const override;
    double marginLeft(bool drawText, double width, double fontHeight) const override;
    double marginRight(bool drawText, double width, double fontHeight) const override;
};

} // namespace orv
