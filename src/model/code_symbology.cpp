/*
 * Turns the options of a 2D-code style into a new symbology object through the Barcode factories,
 * replacing levels outside their range by a default before they index or are cast.
 */
#include "model/code_symbology.h"

#include "barcode/barcode_2d.h"

namespace orv {

std::shared_ptr<Barcode2D> makeBarcode2D(const Choice2D& choice)
{
    std::shared_ptr<Barcode> symbology;
    switch (choice.symbology) {
    case Symbology2D::QR: {
        constexpr BarcodeQRCorrectionLevel kLevels[] = {BarcodeQRCorrectionLevel::Low,
                                                        BarcodeQRCorrectionLevel::Medium,
                                                        BarcodeQRCorrectionLevel::Quartile,
                                                        BarcodeQRCorrectionLevel::High};
        // Levels count from 1 while the array counts from 0: level 3 picks Quartile, and 0 or 7
        // falls back to 1, which is Low.
        const int level =
                choice.errorCorrectLevel >= 1 && choice.errorCorrectLevel <= 4 ? choice.errorCorrectLevel : 1;
        symbology = Barcode::qrCode(kLevels[level - 1], choice.typeNumber);
        break;
    }
    case Symbology2D::Pdf417:
        symbology = Barcode::pdf417(
                choice.rowHeightFactor,
                choice.preferredRatio,
                static_cast<Pdf417SecurityLevel>(
                        choice.securityLevel >= 0 && choice.securityLevel <= 8 ? choice.securityLevel : 2));
        break;
    case Symbology2D::DataMatrix:
        symbology = Barcode::dataMatrix();
        break;
    case Symbology2D::Aztec:
        symbology = Barcode::aztec();
        break;
    }
    // The result is null when no case matched or the object made is not a Barcode2D.
    return std::dynamic_pointer_cast<Barcode2D>(symbology);
}

} // namespace orv
