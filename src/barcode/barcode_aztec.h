#pragma once

#include "barcode/barcode_2d.h"

#include <cstdint>
#include <vector>

namespace orv {

/// Aztec Code (ISO/IEC 24778): the smallest compact or full-range symbol that holds the data with at least
/// 33 % check words.
class BarcodeAztec : public Barcode2D
{
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("Aztec"); }

    [[nodiscard]] const BarcodeCharSet& charSet() const override;

    [[nodiscard]] int maxLength() const override { return 2335; }

    /// Throws BarcodeException "Data too large for an aztec code" when no size holds the data.
    [[nodiscard]] Barcode2DMatrix convert(const QByteArray& data) const override;

    [[nodiscard]] int minErrorCorrectionPercent() const { return m_minErrorCorrectionPercent; }

    /// 0: the size is chosen automatically.
    [[nodiscard]] int layers() const { return m_layers; }

private:
    int m_minErrorCorrectionPercent = 33;
    int m_layers = 0;
};

namespace aztec {

/// The data as the bit string of the cheapest mode, shift and binary-shift sequence, one bit per entry.
[[nodiscard]] std::vector<std::uint8_t> highLevelEncode(const QByteArray& data);

/// Words of w bits where no word is all 0 or all 1 bits; the input is padded with 1 bits.
[[nodiscard]] std::vector<std::uint8_t> stuffBits(const std::vector<std::uint8_t>& bits, int wordSize);

} // namespace aztec

} // namespace orv
