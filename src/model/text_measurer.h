#pragma once

#include <QString>

#include <memory>

namespace orv {

class ElTextStyle;

/// The text measures the live element model needs from the renderer. The renderer installs its own at
/// start-up; tests install a fake. Sizes are in pixels.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;

    /// One-line width of `text` at `fontSize`, weight 400; not rounded.
    [[nodiscard]] virtual double calculateTextWidth(const QString& text, double fontSize) const = 0;

    /// The same width rounded up to a whole pixel.
    [[nodiscard]] virtual double getTextWidth(const QString& text, double fontSize) const = 0;

    /// Lays `text` out as one paragraph of `style` at `width`, keeps the paragraph in the style and returns
    /// its height. `mm1` is the pixels per millimetre to draw at.
    virtual double
    calculateParagraphHeight(double width, const QString& text, ElTextStyle& style, double mm1) const = 0;

    /// Replaces the process-wide measurer; null restores the one that measures nothing.
    static void install(std::shared_ptr<const TextMeasurer> measurer);

    /// The installed measurer. Without one every width is 0 (300 for getTextWidth, its failure value) and
    /// every height 0, and the first use logs that none is installed.
    [[nodiscard]] static const TextMeasurer& current();
};

} // namespace orv
