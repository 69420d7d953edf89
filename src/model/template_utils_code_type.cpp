#include "model/template_utils_code_type.h"

#include "model/code_checks.h"
#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "model/element_type.h"

namespace orv::TemplateUtils {
namespace {

bool passes(const std::function<bool(const QString&)>& check, const QString& text)
{
    return !check || check(text);
}

bool barcodeFits(const ElBarcodeStyle& style, const QString& text)
{
    const CodeChecks& checks = codeChecks();
    switch (style.barcodeType) {
    case 10:
    case 19: {
        const int sets = style.characterNum;
        const bool a = sets == 0 || sets == 1;
        const bool b = sets == 0 || sets == 2;
        const bool c = sets == 0 || sets == 3;
        if (!a && !b && !c)
            return false;
        return !checks.checkCode128 || checks.checkCode128(text, a, b, c);
    }
    case 11:
        return passes(checks.checkCodeBar, text);
    case 12:
    case 13:
        return passes(checks.checkCode39, text);
    case 26:
        return passes(checks.checkRm4scc, text);
    default:
        if ((style.barcodeType >= 14 && style.barcodeType <= 18)
            || (style.barcodeType >= 20 && style.barcodeType <= 25))
            return passes(checks.checkUpcA, text);
        return true;
    }
}

bool codeFits(ElQRCodeStyle& style, const QString& text)
{
    const CodeChecks& checks = codeChecks();
    if (style.qrType == ElQRCodeStyle::kDataMatrix)
        return !(checks.isContainChinese && checks.isContainChinese(text));
    if (style.qrType != ElQRCodeStyle::kQR || style.qrTypeNumber == 0)
        return true;
    return !checks.qrHolds || checks.qrHolds(text, style);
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
