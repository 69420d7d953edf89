#pragma once

#include "base/screen_utils.h"

#include <QString>

#include <memory>

namespace orv {

class ElTextStyle;
class TextParagraph;
struct ParagraphStyle;

/// The painter of element text shared by the text, date and table-cell views.
class ElTextPainter
{
public:
    /// How `style` draws at `mm1` pixels per millimetre, in dots: the font size and letter spacing in whole
    /// dots, the line height 1.3 + lineSpacing / 5 times the font size.
    [[nodiscard]] static ParagraphStyle paragraphStyle(const ElTextStyle& style);

    /// `text` laid out in `style` at `width` pixels; italic text 8 dots narrower.
    [[nodiscard]] static std::shared_ptr<TextParagraph> createParagraph(double width,
                                                                        const QString& text,
                                                                        const ElTextStyle& style,
                                                                        double mm1 = ScreenUtils::mm1());
};

} // namespace orv
