/*
 * Works out how far a barcode's box grows or shrinks across its bars for a new caption size, and
 * applies that amount to a frame. sizeChange only reads the element and may refuse, while
 * growAcross edits the frame, so a caller has to test the optional before passing its value on.
 */
#include "panels/barcode_caption.h"

#include "base/screen_utils.h"
#include "model/content.h"
#include "model/el_barcode_style.h"
#include "model/el_data.h"
#include "render/template_utils_text.h"

#include <cmath>

namespace orv::BarcodeCaption {
namespace {

constexpr int kEan13 = 16;
constexpr int kEan8 = 17;
constexpr int kIsbn = 24;

} // namespace

std::optional<double> sizeChange(const ElData& element, double newSize)
{
    const auto* style = element.styleAs<ElBarcodeStyle>();
    if (style == nullptr || !element.frame)
        return std::nullopt;
    const double p = ScreenUtils::mm1() / 8;
    const QString shown = element.content && element.content->current
                                  ? element.content->current->getDisplayContent()
                                  : QString();
    const double width = TemplateUtils::calculateTextWidth(shown, newSize * p);
    // Old minus new: negative while the caption grows.
    const double v = std::trunc(style->fontSize - newSize) * p;
    const bool isbn = style->barcodeType == kIsbn;
    const double g = (style->barcodeType == kEan13 || style->barcodeType == kEan8 || isbn) ? 2 * v : 0;
    // Both bands carry the caption size only while the heading and the digits are shown.
    const double f = isbn && style->drawIsbn && style->textPosition == 2 ? 2 * v : v;
    const double length = style->isVertical() ? element.frame->height() : element.frame->width();
    // Text exactly as long as the room is refused too, and so is a NaN on either side.
    if (!(length - g > width))
        return std::nullopt;
    return -f;
}

void growAcross(ElFrame& frame, const ElBarcodeStyle& style, double delta)
{
    if (style.isVertical())
        frame.size.setWidth(frame.width() + delta);
    else
        frame.size.setHeight(frame.height() + delta);
}

} // namespace orv::BarcodeCaption
