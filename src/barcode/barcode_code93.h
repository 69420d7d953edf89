#pragma once

#include "barcode/barcode_1d.h"

namespace orv {

/// Code 93 with its two modulo-47 check characters.
class BarcodeCode93 : public Barcode1D
{
public:
    [[nodiscard]] static std::shared_ptr<const BarcodeCode93> instance();

    QString name() const override { return QStringLiteral("CODE 93"); }

    const BarcodeCharSet& charSet() const override;
    BarcodeModules convert(const QString& data) const override;

    /// The values of the check characters C and K.
    [[nodiscard]] std::pair<int, int> checkValues(const QString& data) const;
};

} // namespace orv
