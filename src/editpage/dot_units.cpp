#include "editpage/dot_units.h"

#include "base/screen_utils.h"
#include "base/template_utils_display.h"
#include "model/t_element.h"

#include <functional>

namespace orv::DotUnits {
namespace {

/// Runs `make` while one pixel is one printer dot, and puts the canvas's scale back afterwards.
ElDataPtr atOnePixelPerDot(const std::function<ElDataPtr()>& make)
{
    const double previous = ScreenUtils::mm1();
    ScreenUtils::init1MM(TemplateUtils::kPrinterDotsPerMm, 1);
    ElDataPtr made = make();
    ScreenUtils::init1MM(previous, 1);
    return made;
}

} // namespace

ElDataPtr fromElement(const TElement& element)
{
    return atOnePixelPerDot([&element] { return ElData::fromElement(element, 1.0, 0); });
}

ElDataPtr image(double x, double y, const QString& path)
{
    return atOnePixelPerDot([&] { return ElData::image(x, y, path); });
}

std::optional<TElement> toElement(ElData& element)
{
    return ElData::toTElementIfNeeded(element, 1.0);
}

} // namespace orv::DotUnits
