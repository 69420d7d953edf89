#pragma once

namespace orv::TemplateUtils {

/// Printer dots per millimetre.
inline constexpr int kPrinterDotsPerMm = 8;

/// Sets the display-to-print ratio (printer dots per canvas pixel) to 8 / ScreenUtils::mm1().
void initDisplay2PrintRatio();

/// Whether initDisplay2PrintRatio() has run.
[[nodiscard]] bool hasDisplay2PrintRatio();

/// Printer dots per canvas pixel; computes it first when it was never set.
[[nodiscard]] double display2PrintRatio();

} // namespace orv::TemplateUtils
