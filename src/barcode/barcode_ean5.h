#pragma once

#include "barcode/barcode_ean2.h"

namespace orv {

/// The five-digit add-on symbol.
class BarcodeEan5 : public BarcodeEan2
{
public:
    [[nodiscard]] static std::shared_ptr<const BarcodeEan5> instance();

    QString name() const override { return QStringLiteral("EAN 5"); }

    int minLength() const override { return 5; }

    int maxLength() const override { return 5; }

    BarcodeModules convert(const QString& data) const override;

    /// The add-on check value: digits weighted 3 and 9 alternately from the right, modulo 10.
    QString checkSumModulo10(const QString& data) const override;
};

} // namespace orv
