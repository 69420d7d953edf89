// ecLevel() as UTF-8, the form zxing-cpp moves to.
#define ZX_USE_UTF8
#include "symbol_decoder.h"

#include "barcode/barcode_exception.h"

#include <ZXing/ReadBarcode.h>

#include <random>
#include <vector>

namespace orv::test {

namespace {

// Paints dark modules as blocks of 0 on white and lets zxing-cpp look for the one given format. A
// rowHeight of 0 or less gives square modules of 3 pixels; a positive one changes only the height
// of the rows. The quiet zone stays 4 modules of 3 pixels on each side, so a 21-module square
// becomes (21 + 8) * 3 = 87 pixels wide.
ZXing::Result read(const Barcode2DMatrix& grid, SymbolFormat format, int rowHeight)
{
    constexpr int kScale = 3;
    constexpr int kQuiet = 4;
    const int moduleHeight = rowHeight > 0 ? rowHeight : kScale;
    const int width = (grid.width + 2 * kQuiet) * kScale;
    const int height = grid.height * moduleHeight + 2 * kQuiet * kScale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 255);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.at(y, x))
                for (int dy = 0; dy < moduleHeight; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        pixels[static_cast<std::size_t>((kQuiet * kScale + y * moduleHeight + dy) * width
                                                        + (kQuiet + x) * kScale + dx)] = 0;

    ZXing::DecodeHints hints;
    switch (format) {
    case SymbolFormat::Aztec:
        hints.setFormats(ZXing::BarcodeFormat::Aztec);
        break;
    case SymbolFormat::DataMatrix:
        hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
        break;
    case SymbolFormat::PDF417:
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        break;
    case SymbolFormat::QRCode:
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        break;
    }
    hints.setTryHarder(true);
    // The picture holds only 0 and 255, so no threshold has to be estimated from it.
    hints.setBinarizer(ZXing::Binarizer::BoolCast);
    // The view refers to pixels without owning them, so the vector must live until ReadBarcode
    // returns.
    const ZXing::ImageView image(pixels.data(), width, height, ZXing::ImageFormat::Lum);
    return ZXing::ReadBarcode(image, hints);
}

// Takes the raw bytes with their explicit length, so zero bytes inside the content survive and no
// character set conversion is applied.
QByteArray bytesOf(const ZXing::Result& result)
{
    const ZXing::ByteArray& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

std::optional<QByteArray> decodeSymbol(const Barcode2DMatrix& matrix, SymbolFormat format, int rowHeight)
{
    const ZXing::Result result = read(matrix, format, rowHeight);
    if (!result.isValid())
        return std::nullopt;
    return bytesOf(result);
}

std::optional<std::pair<QByteArray, std::string>> decodeSymbolWithLevel(const Barcode2DMatrix& matrix)
{
    const ZXing::Result result = read(matrix, SymbolFormat::QRCode, 0);
    if (!result.isValid())
        return std::nullopt;
    return std::make_pair(bytesOf(result), result.ecLevel());
}

QByteArray randomBytes(int n, unsigned seed)
{
    std::mt19937 random(seed);
    // The memory starts uninitialised, and the loop below sets each byte. The number sequence of
    // mt19937 is fixed by the C++ standard, so a seed gives the same bytes on every platform.
    QByteArray data(n, Qt::Uninitialized);
    for (char& c : data)
        c = static_cast<char>(random() & 0xFF);
    return data;
}

// An empty optional means that nothing was thrown, which keeps it apart from an exception with an
// empty message. Other exception types reach the caller.
std::optional<QString> barcodeExceptionMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const BarcodeException& e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace orv::test
