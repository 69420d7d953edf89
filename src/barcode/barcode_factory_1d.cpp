/*
 * Builds the linear symbologies behind the Barcode interface, so callers need none of the concrete
 * headers. Each call returns a new object configured through its constructor arguments, with no
 * instance shared between calls.
 */
#include "barcode/barcode.h"
#include "barcode/barcode_codabar.h"
#include "barcode/barcode_code128.h"
#include "barcode/barcode_ean13.h"
#include "barcode/barcode_ean8.h"
#include "barcode/barcode_isbn.h"
#include "barcode/barcode_itf16.h"
#include "barcode/barcode_upc_e.h"

namespace orv {

std::shared_ptr<Barcode> Barcode::code128(bool useCode128A, bool useCode128B, bool useCode128C)
{
    return std::make_shared<BarcodeCode128>(useCode128A, useCode128B, useCode128C, false);
}

std::shared_ptr<Barcode> Barcode::gs128(bool useCode128A, bool useCode128B, bool useCode128C)
{
    // The last argument is all that separates this from code128.
    return std::make_shared<BarcodeCode128>(useCode128A, useCode128B, useCode128C, true);
}

std::shared_ptr<Barcode> Barcode::codabar()
{
    // Callers cannot choose the start and stop characters here; they are fixed to A and B.
    return std::make_shared<BarcodeCodabar>(BarcodeCodabarStartStop::A, BarcodeCodabarStartStop::B);
}

std::shared_ptr<Barcode> Barcode::ean8()
{
    return std::make_shared<BarcodeEan8>();
}

std::shared_ptr<Barcode> Barcode::ean13()
{
    return std::make_shared<BarcodeEan13>();
}

std::shared_ptr<Barcode> Barcode::upcE()
{
    return std::make_shared<BarcodeUpcE>();
}

std::shared_ptr<Barcode> Barcode::isbn(bool drawIsbn)
{
    return std::make_shared<BarcodeIsbn>(drawIsbn);
}

std::shared_ptr<Barcode> Barcode::itf()
{
    // No check digit, no padding, no border and no required length, so an odd number of digits is
    // rejected when encoding.
    return std::make_shared<BarcodeItf>(false, false, false, std::nullopt, std::nullopt);
}

std::shared_ptr<Barcode> Barcode::itf14(std::optional<double> borderWidth, bool showBorder)
{
    return std::make_shared<BarcodeItf14>(borderWidth, showBorder);
}

std::shared_ptr<Barcode> Barcode::itf16(std::optional<double> borderWidth, bool showBorder)
{
    return std::make_shared<BarcodeItf16>(borderWidth, showBorder);
}

} // namespace orv
