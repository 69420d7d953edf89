#pragma once

#include "model/el_image_style.h"

#include <QSizeF>

#include <optional>

namespace orv {

/// The background picture of a page; its effect is always 3 once read.
class ElBackgroundStyle : public ElImageStyle
{
public:
    static constexpr int kBackgroundEffect = 3;

    /// Outline drawn when there is no picture: 0 rounded rectangle, 1 circle, 2 ellipse.
    int shapeType = 0;
    /// The label's size on the canvas, in pixels; not stored.
    std::optional<QSizeF> labelSize;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElBackgroundStyle>(*this);
    }

    /// Sets the effect to 3 also when there is no string to read.
    void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;

    void afterParse() override { effect = kBackgroundEffect; }
};

} // namespace orv
