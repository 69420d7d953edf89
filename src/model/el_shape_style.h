#pragma once

#include "model/el_line_style.h"

namespace orv {

/// A rectangle, rounded rectangle, ellipse or circle; never turned.
class ElShapeStyle : public ElLineStyle
{
public:
    /// 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 circle.
    int shape = 0;
    bool isFill = false;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElShapeStyle>(*this);
    }

    /// From a shape style: fill, shape, then the line fields.
    void copyStyle(const ElStyle& other) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;
};

} // namespace orv
