#pragma once

#include "barcode/barcode_1d.h"

#include <vector>

namespace orv {

/// Code 128 and GS1-128. Function characters are ordinary character codes of the text: U+00FA FNC1,
/// U+00FB FNC2, U+00FC FNC3, U+00FD FNC4. With GS1 every "(AI)" group becomes FNC1 and the AI.
class BarcodeCode128 : public Barcode1D
{
public:
    BarcodeCode128(bool useCode128A, bool useCode128B, bool useCode128C, bool isGs1);

    QString name() const override;

    const BarcodeCharSet& charSet() const override { return m_charSet; }

    void verifyBytes(const QByteArray& data) const override;
    BarcodeModules convert(const QString& data) const override;
    void makeText(const QString& data,
                  double captionWidth,
                  double height,
                  double fontHeight,
                  double lineWidth,
                  bool below,
                  BarcodeTextAlign textAlign,
                  BarcodeSink& sink) const override;

    /// The symbol values from the start code to the last data value, without the check value.
    [[nodiscard]] std::vector<int> values(const QString& data) const;

    /// The "(AI)" replacement; in caption mode a blank follows each group.
    [[nodiscard]] static QString replaceAi(const QString& data, bool caption);

    static constexpr char16_t kFnc1 = 0xFA;

private:
    [[nodiscard]] std::vector<int> chooseSets(const QString& text) const;

    bool m_useA;
    bool m_useB;
    bool m_useC;
    bool m_isGs1;
    BarcodeCharSet m_charSet;
};

} // namespace orv
