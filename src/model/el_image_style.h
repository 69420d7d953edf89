#pragma once

#include "model/el_style.h"

namespace orv {

/// A picture element; the base of the logo and background styles.
class ElImageStyle : public ElStyle
{
public:
    ElImageStyle() = default;
    ElImageStyle(const ElImageStyle&) = default;
    ElImageStyle& operator=(const ElImageStyle&) = default;

    /// Picture effect code: 0 by default, 3 for a background; a logo counts as 1.
    int effect = 0;
    /// 0: the picture keeps its proportions when resized; 1: free.
    int scale = 0;
    /// Carried with the picture.
    int threshold = 127;

    [[nodiscard]] bool isUniformScale() const { return scale == 0; }

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElImageStyle>(*this);
    }

    /// From any style of the image family: rotation, effect (1 from a logo) and scale.
    void copyStyle(const ElStyle& other) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;
    /// Rotation, effect, scale and threshold, each when not at its default.
    void writePictureFields(StyleWriter& writer) const;
};

} // namespace orv
