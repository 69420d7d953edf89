#pragma once

#include "barcode/barcode_modules.h"
#include "barcode/barcode_operations.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

/// An 8-bit grayscale picture, 0 black, 255 white.
struct GrayImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// Fills the dark bars of `operations` (in pixels) into a white picture, with `quietZone` pixels of white
/// around the box. Captions are not drawn.
[[nodiscard]] GrayImage
rasterise(const std::vector<BarcodeOperation>& operations, double boxWidth, double boxHeight, int quietZone);

struct Decoded
{
    std::string text;
    std::string symbologyIdentifier;
    std::string format;
};

/// Reads one symbol of the given zxing-cpp format names ("Code128|EAN-13"), or nothing.
[[nodiscard]] std::optional<Decoded>
decode(const GrayImage& image, const std::string& formats, bool requireAddOn = false);

/// "1" dark, "0" light, left to right.
[[nodiscard]] std::string moduleString(const BarcodeModules& modules);

/// The message of the BarcodeException that `action` throws, or "<no exception>".
[[nodiscard]] QString messageOf(const std::function<void()>& action);

} // namespace orv::test
