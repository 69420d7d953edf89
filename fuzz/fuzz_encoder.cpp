// Every symbology through the styles that choose it: byte 0 picks the type, byte 1 the options, the rest
// is the content. Encoders may refuse a content only with a BarcodeException.
#include "barcode/barcode_1d.h"
#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "fuzz_support.h"
#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "model/element_type.h"
#include "model/template_utils_code_type.h"

using namespace orv;

namespace {

// Sends one content through a linear or a matrix style and asks the resulting symbol for its size
// and drawing operations. A BarcodeException from a linear type is a normal refusal. From a matrix
// type it is accepted only if updateCodeType had already said no. One options byte drives several
// settings through different remainders, so they vary together.
BarcodeDrawArgs args(int options)
{
    BarcodeDrawArgs a;
    a.width = 300;
    a.height = 120;
    a.lineWidth = 1 + options % 3;
    a.fontHeight = 12;
    a.textPosition = options % 3;
    a.textPadding = 2;
    a.textTopPadding = 2;
    return a;
}

void linear(int type, int options, const QString& content)
{
    ElBarcodeStyle style;
    style.barcodeType = type;
    style.characterNum = options % 5;
    // Tests bit 3 alone, while the neighbours use the whole byte: options 8 gives true here,
    // characterNum 3 and textPosition 2.
    style.drawIsbn = options & 8;
    style.textPosition = options % 3;
    (void)TemplateUtils::updateCodeType(elementTypeCode(ElementType::Barcode), style, content);
    try {
        const auto symbol = style.getBarcode(content);
        // A null symbol also yields null here, so this one check covers both cases before symbol
        // is used.
        const auto* bars = dynamic_cast<const Barcode1D*>(symbol.get());
        if (bars == nullptr)
            return;
        symbol->verify(content);
        (void)bars->getWidth(content, options % 3 != 0, 2, 12);
        (void)symbol->makeOperations(content, args(options));
    } catch (const BarcodeException&) {
    }
}

void matrix(int type, int options, const QString& content)
{
    ElQRCodeStyle style;
    style.qrType = type;
    // Ranges from -5 (options 0) to 44 (options 49), so negative numbers are tried too.
    style.qrTypeNumber = options % 50 - 5;
    style.qrErrorCorrectLevel = options % 6;
    style.securityLevel = options % 11 - 1;
    (void)style.getBarcodeType();
    // Kept for the catch block, where true followed by a refusal stops the run.
    const bool fits = TemplateUtils::updateCodeType(elementTypeCode(ElementType::QR), style, content);
    try {
        const auto symbol = style.qrBar();
        const auto* code = dynamic_cast<const Barcode2D*>(symbol.get());
        if (code == nullptr)
            return;
        (void)code->getBarSize(content.toUtf8(), 2);
        (void)symbol->makeOperations(content, args(options));
    } catch (const BarcodeException&) {
        // The content check must refuse what the encoder refuses.
        if (fits)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QString content = fuzz::text(data + 2, size - 2);
    // Picks 0 to 16 become linear types 10 to 26, and 17 to 21 matrix types 0 to 4. A first byte
    // of 40 gives pick 18, matrix type 1.
    const int pick = data[0] % 22;
    if (pick < 17)
        linear(10 + pick, data[1], content);
    else
        matrix(pick - 17, data[1], content);
    return 0;
}
