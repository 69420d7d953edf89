#pragma once

#include "barcode/barcode_ean13.h"

namespace orv {

/// An EAN-13 that can carry an "ISBN" line above the bars; its digits are never drawn above.
class BarcodeIsbn : public BarcodeEan13
{
public:
    explicit BarcodeIsbn(bool drawIsbn)
        : m_drawIsbn(drawIsbn)
    {}

    [[nodiscard]] bool drawIsbn() const { return m_drawIsbn; }

    QString name() const override { return QStringLiteral("ISBN"); }

    void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const override;
    double marginTop(double width, double fontHeight, double textTopPadding) const override;
    double marginLeft(bool drawText, double width, double fontHeight) const override;
    double marginRight(bool drawText, double width, double fontHeight) const override;

private:
    bool m_drawIsbn;
};

} // namespace orv
