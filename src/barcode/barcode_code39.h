#pragma once

#include "barcode/barcode_1d.h"

namespace orv {

/// Code 39 without a check character; the caption shows the start and stop "*".
class BarcodeCode39 : public Barcode1D
{
public:
    [[nodiscard]] static std::shared_ptr<const BarcodeCode39> instance();

    QString name() const override { return QStringLiteral("CODE 39"); }

    const BarcodeCharSet& charSet() const override;
    BarcodeModules convert(const QString& data) const override;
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
