#include "barcode/barcode.h"
#include "barcode/barcode_exception.h"

// The matrix symbologies are created here once their encoders exist; until then asking for one fails
// like any content the program cannot draw.

namespace orv {

namespace {

[[noreturn]] void unavailable(const char* name)
{
    throw BarcodeException(QStringLiteral("%1 is not available").arg(QLatin1String(name)));
}

} // namespace

std::shared_ptr<Barcode> Barcode::aztec()
{
    unavailable("Aztec");
}

std::shared_ptr<Barcode> Barcode::dataMatrix()
{
    unavailable("Data Matrix");
}

std::shared_ptr<Barcode>
Barcode::pdf417(double /*rowHeightFactor*/, double /*preferredRatio*/, Pdf417SecurityLevel /*securityLevel*/)
{
    unavailable("PDF417");
}

std::shared_ptr<Barcode> Barcode::qrCode(BarcodeQRCorrectionLevel /*errorCorrectLevel*/,
                                         std::optional<int> /*typeNumber*/)
{
    unavailable("QR-Code");
}

} // namespace orv
