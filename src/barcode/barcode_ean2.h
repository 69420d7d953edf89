#pragma once

#include "barcode/barcode_ean.h"

namespace orv {

/// The two-digit add-on symbol.
class BarcodeEan2 : public BarcodeEan
{
public:
    [[nodiscard]] static std::shared_ptr<const BarcodeEan2> instance();

    QString name() const override { return QStringLiteral("EAN 2"); }

    int minLength() const override { return 2; }

    // Longer data has no add-on layout; the element only hands over exactly two digits.
    int maxLength() const override { return 2; }

    BarcodeModules convert(const QString& data) const override;
    void makeText(const QString& data,
                  double captionWidth,
                  double height,
                  double fontHeight,
                  double lineWidth,
                  bool below,
                  BarcodeTextAlign textAlign,
                  BarcodeSink& sink) const override;

protected:
    /// The add-on start, then each digit in number set A or B by bit k of `parity`, with separators.
    [[nodiscard]] BarcodeModules addOnModules(const QString& data, std::uint32_t parity) const;
};

} // namespace orv
