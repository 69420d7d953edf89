#pragma once

namespace orv::ScreenUtils {

/// Takes the device pixel ratio of the primary screen (1 when there is none) and sets px1 to its inverse.
void init();

/// The same with a given device pixel ratio.
void init(double devicePixelRatio);

/// Sets mm1 (screen pixels per millimetre) to `length` / `millimetres`, then the display-to-print ratio.
void init1MM(double length, int millimetres);

/// Screen pixels per millimetre of the label being shown.
[[nodiscard]] double mm1();

/// One physical pixel in logical pixels.
[[nodiscard]] double px1();

[[nodiscard]] double devicePixelRatio();

} // namespace orv::ScreenUtils
