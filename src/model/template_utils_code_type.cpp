#include "model/template_utils_code_type.h"

#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "barcode/template_utils_code.h"
#include "base/log.h"
#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "model/element_type.h"

#include <algorithm>

namespace orv::TemplateUtils {
namespace {

bool barcodeFits(const ElBarcodeStyle& style, const QString& text)
{
    switch (style.barcodeType) {
    case 10:
    case 19: {
        const int sets = style.characterNum;
        const bool a = sets == 0 || sets == 1;
        const bool b = sets == 0 || sets == 2;
        const bool c = sets == 0 || sets == 3;
        if (!a && !b && !c)
            return false;
        return checkCode128(text, a, b, c);
    }
    case 11:
        return checkCodeBar(text);
    case 12:
    case 13:
        return checkCode39(text);
    case 26:
        return checkRm4scc(text);
    default:
        if ((style.barcodeType >= 14 && style.barcodeType <= 18)
            || (style.barcodeType >= 20 && style.barcodeType <= 25))
            return checkUpcA(text);
        return true;
    }
}

bool codeFits(ElQRCodeStyle& style, const QString& text)
{
    // Data Matrix encodes single bytes up to Latin-1; a higher code unit would come out as another character.
    if (style.qrType == ElQRCodeStyle::kDataMatrix
        && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 255; }))
        return false;
    // What the encoder refuses (over capacity, a fixed version too small or out of range) only a trial
    // encoding tells; it is cached, so the drawing that follows does not encode again.
    try {
        const std::shared_ptr<const Barcode> symbology = style.qrBar();
        const auto* matrix = dynamic_cast<const Barcode2D*>(symbology.get());
        return matrix != nullptr && matrix->encodes(text.toUtf8());
    } catch (const BarcodeException& error) {
        jLog(QStringLiteral("updateCodeType: ") + error.toString());
        return false;
    }
}

} // namespace

bool updateCodeType(int elementType, ElStyle& style, const QString& text)
{
    if (elementType == elementTypeCode(ElementType::Barcode)) {
        if (const auto* barcode = dynamic_cast<const ElBarcodeStyle*>(&style))
            return barcodeFits(*barcode, text);
        return true;
    }
    if (elementType == elementTypeCode(ElementType::QR)) {
        if (auto* code = dynamic_cast<ElQRCodeStyle*>(&style))
            return codeFits(*code, text);
        return true;
    }
    return true;
}

} // namespace orv::TemplateUtils
