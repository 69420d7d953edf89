/*
 * Builds a new style object for an element kind, holding its constructor defaults, and hands
 * ownership to the caller. Several kinds share the text style, so the class of the result alone
 * does not identify the kind it was made for.
 */
#include "model/el_style_factory.h"

#include "model/el_background_style.h"
#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_image_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_logo_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_shape_style.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"

namespace orv {

std::unique_ptr<ElStyle> getStyle(ElementType kind)
{
    switch (kind) {
    case ElementType::Date:
        return std::make_unique<ElDateStyle>();
    case ElementType::TableCell:
        return std::make_unique<ElTableCellStyle>();
    case ElementType::QR:
        return std::make_unique<ElQRCodeStyle>();
    case ElementType::Barcode:
        return std::make_unique<ElBarcodeStyle>();
    case ElementType::Text:
    case ElementType::TextEntry:
    case ElementType::TemplateQR:
    case ElementType::Excel:
    case ElementType::Pdf:
    case ElementType::ImageSet:
        return std::make_unique<ElTextStyle>();
    case ElementType::Image:
        return std::make_unique<ElImageStyle>();
    case ElementType::Logo:
        return std::make_unique<ElLogoStyle>();
    case ElementType::Background: {
        // Set here so that a background obtained through this function carries kBackgroundEffect
        // whatever value the constructor leaves in the field.
        auto background = std::make_unique<ElBackgroundStyle>();
        background->effect = ElBackgroundStyle::kBackgroundEffect;
        return background;
    }
    case ElementType::Line:
        return std::make_unique<ElLineStyle>();
    case ElementType::Shape:
        return std::make_unique<ElShapeStyle>();
    // The line-segment view and the "endPoints" key both need the segment's own style.
    case ElementType::LineSegment:
        return std::make_unique<ElLineSegmentStyle>();
    case ElementType::Table:
        return std::make_unique<ElTableStyle>();
    }
    // With no default label, a compiler that checks enum switches can report a newly added kind.
    // Only a value outside the enumerators, such as a cast integer, gets here, so callers with
    // such a value must expect null.
    return nullptr;
}

} // namespace orv
