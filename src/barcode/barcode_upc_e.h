#pragma once

#include "barcode/barcode_ean.h"

#include <optional>

namespace orv {

/// UPC-E: a zero-suppressed UPC-A number of number system 0 or 1.
class BarcodeUpcE : public BarcodeEan
{
public:
    QString name() const override { return QStringLiteral("UPC E"); }

    int minLength() const override { return 6; }

    int maxLength() const override { return 12; }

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

    /// The 12-digit UPC-A number of a 6 to 8 digit UPC-E number; a given check digit is kept unverified.
    [[nodiscard]] QString upceToUpca(const QString& data) const;

    /// The six UPC-E digits of a 12-digit UPC-A number.
    [[nodiscard]] QString upcaToUpce(const QString& data) const;

    /// The expansion alone: absent when `data` is not 6 to 8 digits or its number system is not 0 or 1.
    [[nodiscard]] static std::optional<QString> expand(const QString& data);

private:
    /// The UPC-A number of data shorter than 9 characters, else the data.
    [[nodiscard]] QString expanded(const QString& data) const;
};

} // namespace orv
