#pragma once

#include "model/el_line_style.h"

namespace orv {

/// A free line segment between two end points, kept in canvas pixels exactly as the canvas set them.
class ElLineSegmentStyle : public ElLineStyle
{
public:
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElLineSegmentStyle>(*this);
    }

    /// From a line-segment style: the line fields and the end points.
    void copyStyle(const ElStyle& other) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;
};

} // namespace orv
