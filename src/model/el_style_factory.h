#pragma once

#include "model/el_style.h"
#include "model/element_type.h"

#include <memory>

namespace orv {

/// The default style of an element kind, with its constructor values.
[[nodiscard]] std::unique_ptr<ElStyle> getStyle(ElementType kind);

} // namespace orv
