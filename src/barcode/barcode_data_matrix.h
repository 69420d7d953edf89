#pragma once

#include "barcode/barcode_2d.h"

namespace orv {

/// ECC 200 ASCII encodation: digit pairs, single characters and upper shift for Latin-1.
class DataMatrixEncoder
{
public:
    /// Appends the codewords of the text; throws BarcodeException for a code unit above 255.
    void ascii(const QString& text);

    [[nodiscard]] QByteArray toBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

/// Data Matrix ECC 200 in ASCII encodation, square sizes only.
///
/// The symbol is made from codewords, but like every symbology this one receives the UTF-8 bytes of the
/// text: `convert` runs the ASCII encodation itself, so no caller can hand it text bytes as codewords.
class BarcodeDataMatrix : public Barcode2D
{
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("Data Matrix"); }

    [[nodiscard]] const BarcodeCharSet& charSet() const override;

    [[nodiscard]] int maxLength() const override { return 1559; }

    /// The symbol of the UTF-8 text `data`; throws BarcodeException for malformed UTF-8, characters above
    /// U+00FF and more than 1558 codewords.
    [[nodiscard]] Barcode2DMatrix convert(const QByteArray& data) const override;

    /// The ASCII-encodation codewords of a text.
    [[nodiscard]] static QByteArray codewords(const QString& text);

    /// The smallest square symbol holding the codewords; throws BarcodeException "Too much data to encode".
    [[nodiscard]] static Barcode2DMatrix convertCodewords(const QByteArray& codewords);
};

} // namespace orv
