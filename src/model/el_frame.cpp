#include "model/el_frame.h"

#include "model/t_element.h"

#include <cmath>
#include <limits>

namespace orv {
namespace {

// Whole dots cut toward zero. A value within a millionth of a dot of a whole number is that number: a
// position read as dots ÷ ratio and written back as × ratio may land just below it (3 ÷ 2.5 × 2.5 is
// 2.9999…), and cutting would move the element on every save. A stored coordinate is a 32-bit integer;
// a value past it (or NaN) is clamped.
int toDots(double value)
{
    if (std::isnan(value))
        return 0;
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 1e-6)
        value = nearest;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, kMin, kMax)));
}

} // namespace

void ElFrame::fromTElement(const TElement& element, double factor)
{
    x = element.startX / factor;
    y = element.startY / factor;
    size = QSizeF(element.width / factor, element.height / factor);
    zOrder = element.zOrder;
    minWidth.reset();
    dragX = 0.0;
    dragY = 0.0;
}

void ElFrame::toTElement(TElement& element, double ratio) const
{
    element.width = toDots(size.width() * ratio + 0.5);
    element.height = toDots(size.height() * ratio + 0.5);
    element.startX = toDots(x * ratio);
    element.startY = toDots(y * ratio);
    element.zOrder = zOrder;
}

ElFrame ElFrame::copyElFrame(const ElFrame& frame)
{
    ElFrame copy;
    copy.x = frame.x;
    copy.y = frame.y;
    copy.size = frame.size;
    copy.zOrder = frame.zOrder;
    return copy;
}

void ElFrame::scaleAligning(Aligning aligning, double coordinate)
{
    switch (aligning) {
    case Aligning::Top:
        y = coordinate;
        break;
    case Aligning::Bottom:
        y = coordinate - height();
        break;
    case Aligning::CenterHorizontal:
        x = coordinate - width() / 2;
        break;
    case Aligning::CenterVertical:
        y = coordinate - height() / 2;
        break;
    case Aligning::Left:
        x = coordinate;
        break;
    case Aligning::Right:
        x = coordinate - width();
        break;
    }
}

} // namespace orv
