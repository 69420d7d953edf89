#include "symbol_decoder.h"

#include <ZXing/ReadBarcode.h>

#include <vector>

namespace orv::test {

std::optional<QByteArray> decodeSymbol(const ModuleGrid& grid, SymbolFormat format, int rowHeight)
{
    constexpr int kScale = 3;
    constexpr int kQuiet = 4;
    const int moduleHeight = rowHeight > 0 ? rowHeight : kScale;
    const int width = (grid.width + 2 * kQuiet) * kScale;
    const int height = grid.height * moduleHeight + 2 * kQuiet * kScale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 255);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.get(x, y))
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
    hints.setBinarizer(ZXing::Binarizer::BoolCast);
    const ZXing::ImageView image(pixels.data(), width, height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace orv::test
