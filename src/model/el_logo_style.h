#pragma once

#include "model/el_image_style.h"

namespace orv {

/// A logo picture. Its string holds only rotation and scale; it counts as effect 1 when copied from.
class ElLogoStyle : public ElImageStyle
{
public:
    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElLogoStyle>(*this);
    }

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;
};

} // namespace orv
