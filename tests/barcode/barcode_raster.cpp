/*
 * Turns bar operations into a grayscale picture and reads such pictures back through zxing-cpp, so
 * that what was drawn can be compared with what a reader sees. The picture holds one byte per
 * pixel with no padding between rows, which is the layout decode hands to the reader. moduleString
 * and messageOf need no picture: they turn modules and refusals into text that a test can compare
 * directly.
 */
#include "barcode_raster.h"

#include "barcode/barcode_exception.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>

namespace orv::test {

GrayImage
rasterise(const std::vector<BarcodeOperation>& operations, double boxWidth, double boxHeight, int quietZone)
{
    GrayImage image;
    // A fractional box is rounded up before the quiet zone is added on both sides: 10.2 with a
    // zone of 10 gives 11 + 20 = 31 pixels.
    image.width = static_cast<int>(std::ceil(boxWidth)) + 2 * quietZone;
    image.height = static_cast<int>(std::ceil(boxHeight)) + 2 * quietZone;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    for (const BarcodeOperation& op : operations) {
        const auto* bar = std::get_if<BarcodeBar>(&op);
        if (!bar || !bar->black)
            continue;
        // Edges snap to whole pixels as the painter does.
        const int x0 = std::clamp(static_cast<int>(std::lround(bar->left)) + quietZone, 0, image.width);
        // The right edge is rounded by itself, not the width, so bars sharing an edge neither
        // overlap nor leave a gap: left 0.5 with width 1 fills just pixel 1. Clamping keeps a bar
        // that leaves the picture from writing into the next row.
        const int x1 =
                std::clamp(static_cast<int>(std::lround(bar->left + bar->width)) + quietZone, 0, image.width);
        const int y0 = std::clamp(static_cast<int>(std::lround(bar->top)) + quietZone, 0, image.height);
        const int y1 = std::clamp(
                static_cast<int>(std::lround(bar->top + bar->height)) + quietZone, 0, image.height);
        for (int y = y0; y < y1; ++y)
            std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + x0, x1 - x0, 0);
    }
    return image;
}

std::optional<Decoded> decode(const GrayImage& image, const std::string& formats, bool requireAddOn)
{
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatsFromString(formats));
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    // With Require, a symbol whose add-on is not found gives no result at all.
    if (requireAddOn)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return Decoded{result.text(), result.symbologyIdentifier(), ZXing::ToString(result.format())};
}

std::string moduleString(const BarcodeModules& modules)
{
    std::string out;
    out.reserve(modules.size());
    for (std::size_t i = 0; i < modules.size(); ++i)
        out += modules[i] ? '1' : '0';
    return out;
}

// Other exception types pass through to the caller.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const BarcodeException& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace orv::test
