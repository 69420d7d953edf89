#include "model/el_style_factory.h"

#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_table_cell_style.h"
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
    case ElementType::Logo:
    case ElementType::Background:
    case ElementType::Line:
    case ElementType::Shape:
    case ElementType::LineSegment:
    case ElementType::Table:
        // TODO: return the image, line and table styles once their classes exist.
        return nullptr;
    }
    return nullptr;
}

} // namespace orv
