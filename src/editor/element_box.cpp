/*
 * Reads, restores and changes the geometry of an element. Position and size live in the frame, but
 * line segments and tables keep further geometry in their style, so code here that moves or
 * restores a frame updates the segment's end points with it. A snapshot taken before a change can
 * later be written back to the same element.
 */
#include "editor/element_box.h"

#include "model/el_data.h"
#include "model/el_line_segment_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "render/el_qr_code.h"
#include "render/el_widget.h"
#include "render/table_cells.h"

#include <cmath>

namespace orv {

// The optional parts stay empty unless the element has the matching style, which lets applyTo tell
// what there is to restore.
ElementBox ElementBox::of(const ElData& element)
{
    ElementBox box;
    box.rect = QRectF(element.frame->x, element.frame->y, element.frame->width(), element.frame->height());
    if (const auto* segment = element.styleAs<ElLineSegmentStyle>())
        box.segment = QLineF(segment->x1, segment->y1, segment->x2, segment->y2);
    if (const auto* table = element.styleAs<ElTableStyle>()) {
        box.colWidths = table->colWidths;
        box.rowHeights = table->rowHeights;
    }
    return box;
}

// Style geometry is written only when the element has that style and the snapshot holds the
// values; a table needs both widths and heights. Frame and grid must be set before the cell
// layout, which reads both.
void ElementBox::applyTo(ElData& element) const
{
    element.frame->x = rect.x();
    element.frame->y = rect.y();
    element.frame->size = rect.size();
    if (auto* style = element.styleAs<ElLineSegmentStyle>(); style && segment) {
        style->x1 = segment->x1();
        style->y1 = segment->y1();
        style->x2 = segment->x2();
        style->y2 = segment->y2();
    }
    if (auto* table = element.styleAs<ElTableStyle>(); table && colWidths && rowHeights) {
        table->colWidths = *colWidths;
        table->rowHeights = *rowHeights;
        // The cells are laid out anew over the grid put back.
        TableCells::calculateCellsSize(*table, *element.frame);
    }
}

// Both ends get the same offset, so the segment keeps its length and angle.
void moveElement(ElData& element, const QPointF& offset)
{
    element.frame->x += offset.x();
    element.frame->y += offset.y();
    if (auto* style = element.styleAs<ElLineSegmentStyle>()) {
        style->x1 += offset.x();
        style->y1 += offset.y();
        style->x2 += offset.x();
        style->y2 += offset.y();
    }
}

void rescaleElement(ElData& element, const QPointF& from, double ratio, const QPointF& to)
{
    // A point at `from` lands exactly on `to`, and distances from it grow by the ratio: value 30,
    // origin 10, ratio 2, target 5 gives 45.
    const auto map = [&](double value, double origin, double target) {
        return (value - origin) * ratio + target;
    };
    ElFrame& frame = *element.frame;
    frame.x = map(frame.x, from.x(), to.x());
    frame.y = map(frame.y, from.y(), to.y());
    frame.size *= ratio;
    if (auto* style = element.styleAs<ElLineSegmentStyle>()) {
        style->x1 = map(style->x1, from.x(), to.x());
        style->y1 = map(style->y1, from.y(), to.y());
        style->x2 = map(style->x2, from.x(), to.x());
        style->y2 = map(style->y2, from.y(), to.y());
    }
}

// The result lies between -π and π and depends on direction: (0,0) to (10,0) gives 0, the reverse
// gives π.
double segmentAngle(const QLineF& segment)
{
    return std::atan2(segment.dy(), segment.dx());
}

void refitBox(ElData& element, bool rebuildSymbol)
{
    switch (element.type) {
    case ElementType::QR:
        ElQRCode::setElQRWidgetSize(element, rebuildSymbol);
        return;
    case ElementType::Barcode:
        ElWidget::setElBarCodeWidgetSize(element);
        return;
    default:
        break;
    }
    if (auto* text = element.styleAs<ElTextStyle>()) {
        // The kept paragraph has to go before measuring, or the box could be fitted to the layout
        // from before the change.
        text->paragraph.value.reset();
        ElWidget::setElTextWidgetSize(element);
    }
}

} // namespace orv
