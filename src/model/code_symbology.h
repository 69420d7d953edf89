#pragma once

#include "model/el_qr_code_style.h"

#include <memory>

namespace orv {

class Barcode2D;

/// A new 2D symbology of the kind and options a 2D-code style chose. Each measures one content.
[[nodiscard]] std::shared_ptr<Barcode2D> makeBarcode2D(const Choice2D& choice);

} // namespace orv
