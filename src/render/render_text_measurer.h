#pragma once

#include "model/text_measurer.h"

namespace orv {

/// The live element model's text measures, laid out with real fonts.
class RenderTextMeasurer final : public TextMeasurer
{
public:
    double calculateTextWidth(const QString& text, double fontSize) const override;
    double getTextWidth(const QString& text, double fontSize) const override;
    double calculateParagraphHeight(double width,
                                    const QString& text,
                                    ElTextStyle& style,
                                    double mm1) const override;

    /// Makes this the process-wide measurer.
    static void install();
};

} // namespace orv
