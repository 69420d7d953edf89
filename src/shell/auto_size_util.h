#pragma once

#include <QSize>
#include <QSizeF>

/// The screen-scaling ratio: how much larger the primary display is than the 1080-high display the layout
/// was drawn for. Qt's own high-DPI scaling already maps pointer input, so the ratio is not applied to
/// input on top of it; the window size and the canvas measure use it.
namespace orv::AutoSizeUtil {

/// Reads the primary display from the screen-metrics service.
void initWindow();

/// The ratio for a display height and a device pixel ratio: height × ratio ÷ 1080.
[[nodiscard]] double ratioFor(double screenHeight, double devicePixelRatio);

/// 1920 × 1080 until `initWindow` has read the display.
[[nodiscard]] QSizeF getScreenSize();

/// The room the desktop leaves for windows on that display; the whole display until `initWindow`.
[[nodiscard]] QSizeF getAvailableSize();

/// Until `initWindow`, the window's device pixel ratio.
[[nodiscard]] double getDevicePixelRatio();

/// A window size in physical pixels divided by the ratio.
[[nodiscard]] QSizeF getSize(QSizeF physicalWindowSize);

/// Sets the millimetre unit for the window as a whole: 330 mm fill the window's height (in physical pixels,
/// divided by the ratio) less the canvas area's top and bottom margins (146) and the title bar (41).
void initializeScreenUnit(double windowPhysicalHeight);

/// Forgets what `initWindow` read; tests start from the defaults.
void reset();

} // namespace orv::AutoSizeUtil
