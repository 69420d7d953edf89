#pragma once

#include "barcode/barcode_2d.h"

#include <optional>

namespace orv {

/// QR Code through the qrcodegen encoder, with the bytes in one byte segment. The error-correction level
/// is never raised on the encoder's own initiative.
class BarcodeQR : public Barcode2D
{
public:
    explicit BarcodeQR(BarcodeQRCorrectionLevel errorCorrectLevel = BarcodeQRCorrectionLevel::Low,
                       std::optional<int> typeNumber = std::nullopt)
        : m_errorCorrectLevel(errorCorrectLevel)
        , m_typeNumber(typeNumber)
    {}

    [[nodiscard]] QString name() const override { return QStringLiteral("QR-Code"); }

    [[nodiscard]] const BarcodeCharSet& charSet() const override;

    [[nodiscard]] int maxLength() const override { return 2953; }

    /// The smallest version that holds the bytes, or exactly `typeNumber`. Lets the encoder's failures
    /// through: std::length_error when the data do not fit the version, std::invalid_argument for a version
    /// outside 1–40.
    [[nodiscard]] Barcode2DMatrix convert(const QByteArray& data) const override;

    [[nodiscard]] BarcodeQRCorrectionLevel errorCorrectLevel() const { return m_errorCorrectLevel; }

    [[nodiscard]] std::optional<int> typeNumber() const { return m_typeNumber; }

private:
    BarcodeQRCorrectionLevel m_errorCorrectLevel;
    std::optional<int> m_typeNumber;
};

} // namespace orv
