#pragma once

#include <optional>

namespace orv {

class ElBarcodeStyle;
class ElData;
class ElFrame;

/// The arithmetic of a barcode caption's size, shared by the barcode panel and the editing page's font
/// toolbar, so both grow and refuse a caption alike.
namespace BarcodeCaption {

/// The change, in pixels, of the side across the bars when the caption of the barcode `element` goes to
/// `newSize` dots: it grows by the size increase and shrinks by a decrease, twice over while an ISBN shows
/// both its heading and its digits. None when the caption text at `newSize` would not fit along the bars;
/// the EAN-8, EAN-13 and ISBN layouts keep room for their guard digits, so they need more length. Sizes
/// are cut to whole dots.
[[nodiscard]] std::optional<double> sizeChange(const ElData& element, double newSize);

/// Adds `delta` pixels to the side across the bars: the height, or the width of a quarter-turned code.
void growAcross(ElFrame& frame, const ElBarcodeStyle& style, double delta);

} // namespace BarcodeCaption
} // namespace orv
