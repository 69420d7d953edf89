/*
 * Turns a barcode choice into the symbology object it names, keeping no state between calls.
 * Linear and two-dimensional codes have separate entry points, and each branch passes on just the
 * settings its symbology takes. They treat a value without a case differently: linear throws,
 * while matrix falls back to a QR code.
 */
#include "render/code_symbols.h"

#include "barcode/barcode.h"
#include "barcode/barcode_code39.h"
#include "barcode/barcode_code93.h"
#include "barcode/barcode_ean5.h"
#include "barcode/barcode_exception.h"
#include "barcode/barcode_rm4scc.h"
#include "barcode/barcode_telepen.h"
#include "barcode/barcode_upc_a.h"
#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"

#include <algorithm>

namespace orv::CodeSymbols {
namespace {

// Levels 2 to 4 map to their own grade; 1 and anything else, such as 0 or 7, become Low instead of
// an error. The placeholder in el_qr_code.cpp folds the same range, so both have to change
// together.
BarcodeQRCorrectionLevel qrLevel(int level)
{
    switch (level) {
    case 2:
        return BarcodeQRCorrectionLevel::Medium;
    case 3:
        return BarcodeQRCorrectionLevel::Quartile;
    case 4:
        return BarcodeQRCorrectionLevel::High;
    default:
        return BarcodeQRCorrectionLevel::Low;
    }
}

} // namespace

std::shared_ptr<const Barcode> linear(const LinearChoice& choice)
{
    switch (choice.symbology) {
    case LinearSymbology::Code128:
        return Barcode::code128(choice.useCode128A, choice.useCode128B, choice.useCode128C);
    case LinearSymbology::Gs128:
        return Barcode::gs128(choice.useCode128A, choice.useCode128B, choice.useCode128C);
    case LinearSymbology::Codabar:
        return Barcode::codabar();
    case LinearSymbology::Ean13:
        return Barcode::ean13();
    case LinearSymbology::Ean8:
        return Barcode::ean8();
    case LinearSymbology::UpcE:
        return Barcode::upcE();
    case LinearSymbology::Isbn:
        return Barcode::isbn(choice.drawIsbn);
    case LinearSymbology::Itf:
        return Barcode::itf();
    case LinearSymbology::Itf14:
        return Barcode::itf14(choice.borderWidth, choice.showBorder);
    case LinearSymbology::Itf16:
        return Barcode::itf16(choice.borderWidth, choice.showBorder);
    case LinearSymbology::Code39:
        return BarcodeCode39::instance();
    case LinearSymbology::Code93:
        return BarcodeCode93::instance();
    case LinearSymbology::UpcA:
        // This branch makes a new object on every call, so pointer equality does not tell whether
        // two choices name the same symbology.
        return std::make_shared<BarcodeUpcA>();
    case LinearSymbology::Ean5:
        return BarcodeEan5::instance();
    case LinearSymbology::Ean2:
        return BarcodeEan2::instance();
    case LinearSymbology::Telepen:
        return BarcodeTelepen::instance();
    case LinearSymbology::Rm4scc:
        return BarcodeRm4scc::instance();
    }
    // Reached by a value that matches no case. Having no default label lets a compiler warn about
    // an enumerator left out above.
    throw BarcodeException(
            QStringLiteral("the symbology %1 is not available").arg(static_cast<int>(choice.symbology)));
}

std::shared_ptr<const Barcode> matrix(const Choice2D& choice)
{
    switch (choice.symbology) {
    case Symbology2D::Pdf417:
        // The security level is clamped before the cast, so -1 becomes 0 and 12 becomes 8.
        return Barcode::pdf417(choice.rowHeightFactor,
                               choice.preferredRatio,
                               static_cast<Pdf417SecurityLevel>(std::clamp(choice.securityLevel, 0, 8)));
    case Symbology2D::DataMatrix:
        return Barcode::dataMatrix();
    case Symbology2D::Aztec:
        return Barcode::aztec();
    case Symbology2D::QR:
        break;
    }
    return Barcode::qrCode(qrLevel(choice.errorCorrectLevel), choice.typeNumber);
}

} // namespace orv::CodeSymbols
