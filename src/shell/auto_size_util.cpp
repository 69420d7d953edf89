/*
 * Keeps one process-wide record of the primary display and converts physical window sizes to
 * layout units by dividing them by the stored ratio. initWindow fills the record and the getters
 * read it. initializeScreenUnit goes through getSize, so a unit set before initWindow rests on the
 * bare device pixel ratio.
 */
#include "shell/auto_size_util.h"

#include "base/screen_utils.h"
#include "platform/screen_metrics.h"

#include <optional>

namespace orv::AutoSizeUtil {
namespace {

struct State
{
    QSizeF screenSize = QSizeF(1920, 1080);
    QSizeF availableSize = QSizeF(1920, 1080);
    std::optional<double> ratio;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void initWindow()
{
    const ScreenMetrics& metrics = ScreenMetrics::current();
    const QSizeF size = metrics.primaryScreenSize();
    // Without a usable display the earlier record stays whole.
    if (size.isEmpty())
        return;
    state().screenSize = size;
    const QSizeF available = metrics.primaryAvailableSize();
    state().availableSize = available.isEmpty() ? size : available;
    // A height of 1440 at a device pixel ratio of 1.5 gives 1440 × 1.5 ÷ 1080 = 2.
    state().ratio = ratioFor(size.height(), metrics.devicePixelRatio());
}

double ratioFor(double screenHeight, double devicePixelRatio)
{
    return screenHeight * devicePixelRatio / 1080.0;
}

QSizeF getScreenSize()
{
    return state().screenSize;
}

QSizeF getAvailableSize()
{
    return state().availableSize;
}

double getDevicePixelRatio()
{
    if (!state().ratio)
        return ScreenMetrics::current().devicePixelRatio();
    return *state().ratio;
}

QSizeF getSize(QSizeF physicalWindowSize)
{
    const double ratio = getDevicePixelRatio();
    return ratio > 0 ? physicalWindowSize / ratio : physicalWindowSize;
}

void initializeScreenUnit(double windowPhysicalHeight)
{
    const double height = getSize(QSizeF(0, windowPhysicalHeight)).height();
    // At ratio 2, a physical height of 1374 becomes 687, which leaves 500.
    ScreenUtils::init1MM(height - 146 - 41, 330);
}

void reset()
{
    state() = State();
}

} // namespace orv::AutoSizeUtil
