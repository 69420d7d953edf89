#pragma once

#include "model/el_style.h"

namespace orv {

/// A line element; the base of the shape and line-segment styles. Sizes are in dots.
class ElLineStyle : public ElStyle
{
public:
    ElLineStyle() = default;
    ElLineStyle(const ElLineStyle&) = default;
    ElLineStyle& operator=(const ElLineStyle&) = default;

    double lineWidth = 4;
    /// 0 solid; 1 to 4 the dash patterns of the line painter.
    int lineType = 0;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElLineStyle>(*this);
    }

    /// From any style of the line family: rotation, line width and line type.
    void copyStyle(const ElStyle& other) override;

    /// Reads the string, turns the pixel width of an old string back into dots (at least 1) and rounds it to
    /// whole dots at `dpiRatio`.
    void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;

    void copyLineFields(const ElLineStyle& other);

public:
    /// A line width read from a string of version `versions`, as dots at `dpiRatio`: an old string's pixel
    /// width is first turned back into dots (at least 1), then the width is rounded to whole dots.
    [[nodiscard]] static double
    scaleLineWidth(double lineWidth, const std::optional<QString>& versions, double ratio, double dpiRatio);
};

} // namespace orv
