#pragma once

#include "barcode/barcode_1d.h"

#include <array>
#include <cstdint>

namespace orv {

/// Digit-only symbologies with the modulo-10 check digit: the EAN/UPC family and Interleaved 2 of 5.
class BarcodeEan : public Barcode1D
{
public:
    const BarcodeCharSet& charSet() const override;

    /// The check digit of `data`; characters are not validated here.
    [[nodiscard]] virtual QString checkSumModulo10(const QString& data) const;

    /// `data` with its check digit, `length` counting the check digit; throws BarcodeException for any
    /// other length or a wrong check digit.
    [[nodiscard]] QString checkLength(const QString& data, int length) const;

    /// Weights 3 and 1 alternating from the rightmost character; '0' + the digit.
    [[nodiscard]] static char16_t modulo10(QStringView data);

protected:
    /// Guard bars are drawn longer than data bars.
    [[nodiscard]] bool runHeightsVary() const override { return true; }

    /// Decodes the bytes, checks the length and check digit, then the base checks on the bytes.
    void verifyFixedLength(const QByteArray& data, int length) const;

    /// Normal guard, `2 × half` digits of `t` from `from` (left half in number set A, or B where bit k of
    /// `parity` is set; right half in number set C) around the centre guard, normal guard.
    [[nodiscard]] BarcodeModules
    guardedModules(const QString& t, int from, int half, std::uint32_t parity) const;

    /// The L, G and R patterns of a digit (L, G: number sets A and B, R: number set C).
    [[nodiscard]] static std::uint32_t patternL(int digit);
    [[nodiscard]] static std::uint32_t patternG(int digit);
    [[nodiscard]] static std::uint32_t patternR(int digit);

    /// The digit value of `c`; throws "Unable to encode \"{c}\"" for anything else.
    [[nodiscard]] int digitAt(QChar c) const;

    /// Guard bars reach half the font height into the caption band.
    [[nodiscard]] static double
    guardHeight(bool guard, double availableHeight, double fontHeight, double padding, bool drawText)
    {
        if (!drawText)
            return availableHeight;
        const double bar = availableHeight - fontHeight - padding;
        return guard ? bar + fontHeight / 2 : bar;
    }

    /// One caption text F high at `left`, on the caption row.
    static void addText(BarcodeSink& sink,
                        const QString& text,
                        double left,
                        double width,
                        double height,
                        double fontHeight,
                        bool below,
                        BarcodeTextAlign align);

    /// Digits each centred in a cell 7 modules wide, starting at `left`.
    static void addDigitCells(BarcodeSink& sink,
                              QStringView digits,
                              double left,
                              double lineWidth,
                              double height,
                              double fontHeight,
                              bool below);
};

} // namespace orv
