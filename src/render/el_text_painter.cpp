#include "render/el_text_painter.h"

#include "base/font_util.h"
#include "model/el_text_style.h"
#include "render/text_paragraph.h"

#include <cmath>
#include <limits>

namespace orv {
namespace {

int wholeDots(double dots)
{
    if (!std::isfinite(dots))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(dots, 0.0, double(std::numeric_limits<int>::max()))));
}

} // namespace

ParagraphStyle ElTextPainter::paragraphStyle(const ElTextStyle& style)
{
    ParagraphStyle paragraph;
    paragraph.family = FontUtil::getFontFamily(style.fontId, style.fontFamily);
    paragraph.fontSize = wholeDots(style.fontSize);
    paragraph.heightFactor = 1.3 + style.lineSpacing / 5;
    paragraph.bold = style.bold;
    paragraph.italic = style.italic;
    paragraph.letterSpacing = std::isfinite(style.letterSpacing) ? std::trunc(style.letterSpacing) : 0.0;
    paragraph.underline = style.underline;
    paragraph.lineThrough = style.isLineThrough;
    paragraph.reversed = style.isAntiWhite;
    paragraph.alignment = style.textAlign == 2   ? Qt::AlignRight
                          : style.textAlign == 1 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
    return paragraph;
}

std::shared_ptr<TextParagraph>
ElTextPainter::createParagraph(double width, const QString& text, const ElTextStyle& style, double mm1)
{
    const double pixelsPerDot = mm1 / 8;
    // Italic glyphs lean past their advance; a millimetre is kept free for them.
    const double layoutWidth = style.italic ? width - 8 * pixelsPerDot : width;
    return std::make_shared<TextParagraph>(text, paragraphStyle(style), layoutWidth, pixelsPerDot);
}

} // namespace orv
