#pragma once

#include "barcode/barcode_1d.h"

#include <vector>

namespace orv {

/// The bar kinds of a height-modulated symbol, in the order of their two-bit codes (bit 0: reaches up,
/// bit 1: reaches down).
enum class BarcodeHMBar
{
    Tracker,
    Ascender,
    Descender,
    Full
};

[[nodiscard]] QString toString(BarcodeHMBar bar);

/// Height-modulated symbologies: bars of equal width at a pitch of two widths, differing in vertical extent.
class BarcodeHM : public Barcode1D
{
public:
    /// The bar kinds of the whole symbol; throws BarcodeException for text it cannot encode.
    [[nodiscard]] virtual std::vector<BarcodeHMBar> convertHM(const QString& data) const = 0;

    /// Each bar followed by a light gap of its width, the last without one; measures through the core.
    BarcodeModules convert(const QString& data) const override;

    void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const override;

    /// The four bar kinds of one held value, two bits per bar, the first bar lowest.
    static void addHW(std::uint32_t value, std::vector<BarcodeHMBar>& bars);
};

} // namespace orv
