#pragma once

#include "barcode/barcode_1d.h"

namespace orv {

/// Telepen: every ASCII character in 16 modules, with a modulo-127 check character.
class BarcodeTelepen : public Barcode1D
{
public:
    [[nodiscard]] static std::shared_ptr<const BarcodeTelepen> instance();

    QString name() const override { return QStringLiteral("Telepen"); }

    const BarcodeCharSet& charSet() const override;
    BarcodeModules convert(const QString& data) const override;

    /// The 16-module pattern of an ASCII code.
    [[nodiscard]] static std::uint32_t pattern(int code);
};

} // namespace orv
