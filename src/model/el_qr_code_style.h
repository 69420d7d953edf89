#pragma once

#include "model/bar_code_type.h"
#include "model/el_style.h"

#include <QList>

#include <memory>

namespace orv {

class Barcode;

/// The 2D symbologies.
enum class Symbology2D
{
    QR,
    Pdf417,
    DataMatrix,
    Aztec,
};

/// The 2D symbology a style builds, with the options its factory takes.
struct Choice2D
{
    Symbology2D symbology = Symbology2D::QR;
    /// QR error correction: 1 low, 2 medium, 3 quartile, 4 high.
    int errorCorrectLevel = 1;
    /// QR version; absent lets the data choose.
    std::optional<int> typeNumber;
    /// PDF417 options.
    double rowHeightFactor = 2;
    double preferredRatio = 2;
    int securityLevel = 2;

    friend bool operator==(const Choice2D&, const Choice2D&) = default;
};

/// A 2D-code element, including the template QR whose text links to a template. Sizes are in dots.
class ElQRCodeStyle : public ElStyle
{
public:
    static constexpr int kQR = 0;
    static constexpr int kPdf417 = 1;
    static constexpr int kDataMatrix = 2;
    static constexpr int kAztec = 3;
    static constexpr int kTemplateQR = 4;

    int qrType = kQR;
    /// Module size.
    double lineWidth = 4;
    /// QR version; 0 chooses by the data.
    int qrTypeNumber = 0;
    int qrErrorCorrectLevel = 1;
    /// PDF417 row height.
    double moduleHeight = 8;
    double preferredRatio = 2;
    int securityLevel = 2;
    /// Template QR: the linked template.
    QString relevanceId;
    QString relevanceName;
    /// Template QR: the link names the template being edited.
    bool templateCurrent = true;

    /// The 2D types in picker order.
    [[nodiscard]] static const QList<BarCodeType>& barCodeTypes();

    /// The symbology the current options ask for.
    [[nodiscard]] Choice2D choose2D() const;
    /// Builds the symbology from the current options and keeps it, replacing the one kept before. Throws
    /// BarcodeException when the symbology cannot be made.
    std::shared_ptr<const Barcode> getBarcodeType();
    /// The kept symbology, built on first use; throws as getBarcodeType does.
    [[nodiscard]] std::shared_ptr<const Barcode> qrBar();

    /// What the element encodes for its shown text on a data page: the text itself, or for a template QR the
    /// text with the template's link fields appended. Values are percent-encoded so that a name holding
    /// "&", "=" or "#" cannot change the link's fields.
    [[nodiscard]] QString getContent(const QString& text, int pageIndex) const;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElQRCodeStyle>(*this);
    }

    void copyStyle(const ElStyle& other) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;

private:
    Uncopied<std::shared_ptr<const Barcode>> m_cached;
};

} // namespace orv
