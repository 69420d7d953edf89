#pragma once

#include "model/el_data.h"

namespace orv {

struct TElement;

/// Live elements whose lengths are printer dots, whatever scale the canvas set: the dialogs draw them at
/// their own scale and write them back without a rounding step, and the canvas's scale stays as it was.
namespace DotUnits {

[[nodiscard]] ElDataPtr fromElement(const TElement& element);

/// A new picture element of the file at `path`, 20 mm wide, at (x, y) dots.
[[nodiscard]] ElDataPtr image(double x, double y, const QString& path);

/// The stored form of a live element in dots; none where the model stores nothing.
[[nodiscard]] std::optional<TElement> toElement(ElData& element);

} // namespace DotUnits

} // namespace orv
