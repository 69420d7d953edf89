/*
 * Builds the matrix and stacked symbologies behind the Barcode interface, kept apart from the
 * linear ones so that neither set of factories includes the other's encoder headers. Each call
 * creates a new object and hands its options unchanged to the constructor.
 */
#include "barcode/barcode.h"
#include "barcode/barcode_aztec.h"
#include "barcode/barcode_data_matrix.h"
#include "barcode/barcode_pdf417.h"
#include "barcode/barcode_qr.h"

namespace orv {

std::shared_ptr<Barcode> Barcode::aztec()
{
    return std::make_shared<BarcodeAztec>();
}

std::shared_ptr<Barcode> Barcode::dataMatrix()
{
    return std::make_shared<BarcodeDataMatrix>();
}

std::shared_ptr<Barcode>
Barcode::pdf417(double rowHeightFactor, double preferredRatio, Pdf417SecurityLevel securityLevel)
{
    return std::make_shared<BarcodePDF417>(rowHeightFactor, preferredRatio, securityLevel);
}

std::shared_ptr<Barcode> Barcode::qrCode(BarcodeQRCorrectionLevel errorCorrectLevel,
                                         std::optional<int> typeNumber)
{
    return std::make_shared<BarcodeQR>(errorCorrectLevel, typeNumber);
}

} // namespace orv
