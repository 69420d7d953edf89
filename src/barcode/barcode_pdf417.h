#pragma once

#include "barcode/barcode_2d.h"

#include <vector>

namespace orv {

/// PDF417 (ISO/IEC 15438) with text, numeric and byte compaction, sized towards a preferred ratio.
class BarcodePDF417 : public Barcode2D
{
public:
    /// `rowHeightFactor`: row height in module widths; `preferredRatio`: wanted width ÷ height.
    BarcodePDF417(double rowHeightFactor, double preferredRatio, Pdf417SecurityLevel securityLevel)
        : m_rowHeightFactor(rowHeightFactor)
        , m_preferredRatio(preferredRatio)
        , m_securityLevel(securityLevel)
    {}

    [[nodiscard]] QString name() const override { return QStringLiteral("PDF417"); }

    [[nodiscard]] const BarcodeCharSet& charSet() const override;

    [[nodiscard]] int maxLength() const override { return 990; }

    /// One grid row per symbol row, with the row-height factor as ratio. Throws BarcodeException
    /// "Unable to fit data in barcode" when no size of 3 to 60 rows and at most 928 codewords holds the data.
    [[nodiscard]] Barcode2DMatrix convert(const QByteArray& data) const override;

    [[nodiscard]] double rowHeightFactor() const { return m_rowHeightFactor; }

    [[nodiscard]] double preferredRatio() const { return m_preferredRatio; }

    [[nodiscard]] Pdf417SecurityLevel securityLevel() const { return m_securityLevel; }

private:
    double m_rowHeightFactor;
    double m_preferredRatio;
    Pdf417SecurityLevel m_securityLevel;
};

namespace pdf417 {

/// The data codewords of text, numeric and byte compaction, without descriptor, padding or checks.
[[nodiscard]] std::vector<int> highLevelEncode(const QByteArray& data);

/// The 2^(L + 1) check codewords over the given codewords, highest order first.
[[nodiscard]] std::vector<int> errorCorrection(Pdf417SecurityLevel level, const std::vector<int>& codewords);

} // namespace pdf417

} // namespace orv
