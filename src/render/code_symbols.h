#pragma once

#include <memory>

namespace orv {

class Barcode;
struct LinearChoice;
struct Choice2D;

/// The symbology objects that the code styles' choices name. Both throw BarcodeException when the
/// symbology cannot be made.
namespace CodeSymbols {

[[nodiscard]] std::shared_ptr<const Barcode> linear(const LinearChoice& choice);
[[nodiscard]] std::shared_ptr<const Barcode> matrix(const Choice2D& choice);

} // namespace CodeSymbols
} // namespace orv
