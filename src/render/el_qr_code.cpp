#include "render/el_qr_code.h"

#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "model/code_symbology.h"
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

} // namespace

void ElQRCode::setElQRWidgetSize(ElData& element, bool qr, double mm1)
{
    if (element.type != ElementType::QR)
        return;
    auto* style = element.styleAs<ElQRCodeStyle>();
    if (style == nullptr)
        return;
    if (qr)
        (void)style->getBarcodeType();

    const QString text =
            element.content->isEmpty() ? kPlaceholder : element.content->current->getDisplayContent();
    QString content = style->getContent(text, element.content->pageIndex);
    Choice2D choice = *style->qrBar();
    if (!TemplateUtils::updateCodeType(elementTypeCode(element.type), *style, content)) {
        // A refused content shows the placeholder as a QR code with the style's version and correction.
        choice = Choice2D();
        choice.errorCorrectLevel = style->qrErrorCorrectLevel >= 2 && style->qrErrorCorrectLevel <= 4
                                           ? style->qrErrorCorrectLevel
                                           : 1;
        if (style->qrTypeNumber != 0)
            choice.typeNumber = style->qrTypeNumber;
        content = kPlaceholder;
    }

    std::shared_ptr<Barcode2D> symbology = makeBarcode2D(choice);
    if (!symbology)
        return;
    QByteArray bytes = content.toUtf8();
    if (!encodes(*symbology, bytes)) {
        bytes = kPlaceholder.toUtf8();
        // A fresh symbology: the failed trial must not leave anything measured behind.
        symbology = makeBarcode2D(choice);
    }
    QSizeF size;
    try {
        size = symbology->getBarSize(bytes, std::trunc(style->lineWidth) * mm1 / 8);
    } catch (const BarcodeException&) {
        return;
    }
    if (style->isVertical())
        size.transpose();
    element.frame->size = size;
}

} // namespace orv
