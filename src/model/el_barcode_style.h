#pragma once

#include "model/bar_code_type.h"
#include "model/el_style.h"

#include <QList>

#include <memory>

namespace orv {

class Barcode;

/// The linear symbologies a barcode element can draw.
enum class LinearSymbology
{
    Code128,
    Codabar,
    Code39,
    Code93,
    UpcA,
    UpcE,
    Ean13,
    Ean8,
    Itf,
    Gs128,
    Itf14,
    Itf16,
    Ean5,
    Ean2,
    Isbn,
    Telepen,
    Rm4scc,
};

/// The symbology a barcode style picks for a content, with the options its factory takes.
struct LinearChoice
{
    LinearSymbology symbology = LinearSymbology::Code128;
    /// Code sets allowed to Code 128 and GS1-128.
    bool useCode128A = true;
    bool useCode128B = true;
    bool useCode128C = true;
    /// ITF-14 and ITF-16: border width in screen pixels, absent for the factory's own default.
    std::optional<double> borderWidth;
    bool showBorder = false;
    /// ISBN: draw the "ISBN" caption line.
    bool drawIsbn = false;

    friend bool operator==(const LinearChoice&, const LinearChoice&) = default;
};

/// A linear barcode element. Sizes are in dots.
class ElBarcodeStyle : public ElStyle
{
public:
    static constexpr int kCode128 = 10;

    int barcodeType = kCode128;
    /// Caption: 0 none, 1 above, 2 below.
    int textPosition = 2;
    double fontSize = 20;
    std::optional<int> fontId = 0;
    std::optional<QString> fontFamily;
    /// The narrowest bar.
    double lineWidth = 2;
    double textPadding = 2;
    double textTopPadding = 2;
    /// Border of the bordered ITF forms.
    double borderWidth = 1;
    int itfType = 0;
    /// Caption alignment: 0 left, 1 centre, 2 right.
    int textAlign = 1;
    bool bold = false;
    bool italic = false;
    bool drawIsbn = false;
    /// Code 128 code sets: 0 all, 1 A, 2 B, 3 C, other none.
    int characterNum = 0;
    /// Set when the last content did not fit the type; never stored or copied.
    Uncopied<bool> invalidContent;

    /// The linear types in picker order.
    [[nodiscard]] static const QList<BarCodeType>& barcodeTypes();

    /// The symbology for `content` by `barcodeType`; Code 128 with every code set, and the invalid-content
    /// flag set, when the content does not fit. One symbology serves any number of contents.
    [[nodiscard]] std::shared_ptr<const Barcode> getBarcode(const QString& content);
    /// The choice behind getBarcode for a code type; sets or clears the invalid-content flag the same way.
    [[nodiscard]] LinearChoice chooseBarcode(int code, const QString& content);
    [[nodiscard]] static std::shared_ptr<const Barcode> makeBarcode(const LinearChoice& choice);

    /// The caption's family.
    [[nodiscard]] QString getFontFamily() const;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElBarcodeStyle>(*this);
    }

    void copyStyle(const ElStyle& other) override;
    void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;

private:
    [[nodiscard]] LinearChoice code128Sets(LinearSymbology symbology) const;
    [[nodiscard]] LinearChoice itfBorder(LinearSymbology symbology) const;
};

} // namespace orv
