#include "render/el_qr_code.h"

#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "model/el_data.h"
#include "model/el_qr_code_style.h"
#include "model/template_utils_code_type.h"

#include <cmath>

namespace orv {
namespace {

const QString kPlaceholder = QStringLiteral("0000");

bool encodes(const Barcode2D& symbology, const QByteArray& bytes)
{
    try {
        symbology.verifyBytes(bytes);
        return true;
    } catch (const BarcodeException&) {
        return false;
    }
}

// The symbology to measure `content` with, or the placeholder's when the code type refuses it.
std::shared_ptr<const Barcode> measuringSymbology(ElQRCodeStyle& style, QString& content)
{
    if (TemplateUtils::updateCodeType(elementTypeCode(ElementType::QR), style, content))
        return style.qrBar();
    content = kPlaceholder;
    // The placeholder is a QR code of the style's version and correction.
    const int level =
            style.qrErrorCorrectLevel >= 2 && style.qrErrorCorrectLevel <= 4 ? style.qrErrorCorrectLevel : 1;
    return Barcode::qrCode(static_cast<BarcodeQRCorrectionLevel>(level - 1),
                           style.qrTypeNumber != 0 ? std::optional<int>(style.qrTypeNumber) : std::nullopt);
}

} // namespace

void ElQRCode::setElQRWidgetSize(ElData& element, bool qr, double mm1)
{
    if (element.type != ElementType::QR)
        return;
    auto* style = element.styleAs<ElQRCodeStyle>();
    if (style == nullptr)
        return;
    try {
        if (qr)
            (void)style->getBarcodeType();
        const QString text =
                element.content->isEmpty() ? kPlaceholder : element.content->current->getDisplayContent();
        QString content = style->getContent(text, element.content->pageIndex);
        const auto symbology =
                std::dynamic_pointer_cast<const Barcode2D>(measuringSymbology(*style, content));
        if (!symbology)
            return;
        QByteArray bytes = content.toUtf8();
        if (!encodes(*symbology, bytes))
            bytes = kPlaceholder.toUtf8();
        QSizeF size = symbology->getBarSize(bytes, std::trunc(style->lineWidth) * mm1 / 8);
        if (style->isVertical())
            size.transpose();
        element.frame->size = size;
    } catch (const BarcodeException&) {
        // A symbology that cannot be made or measured leaves the box as it was; the view shows the fault.
    }
}

} // namespace orv
