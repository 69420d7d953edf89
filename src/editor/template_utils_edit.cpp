/*
 * Works out alignment coordinates, spreads elements evenly and refreshes texts that quote other
 * elements. The layout functions read the elements' frames and shift elements through moveElement.
 * A quote is a content part that names element ids; a refresh collects the display texts of those
 * elements, stores them in the part, has the content rebuild its display text and then fits the
 * box where the element type calls for it.
 */
#include "editor/template_utils_edit.h"

#include "editor/element_box.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "render/el_qr_code.h"
#include "render/el_widget.h"

#include <algorithm>
#include <limits>

namespace orv::TemplateUtils {
namespace {

// Lets the spreading code be written once for both directions.
struct Axis
{
    bool horizontal = true;

    [[nodiscard]] double start(const ElData& e) const { return horizontal ? e.frame->x : e.frame->y; }

    [[nodiscard]] double length(const ElData& e) const
    {
        return horizontal ? e.frame->width() : e.frame->height();
    }

    [[nodiscard]] double end(const ElData& e) const { return start(e) + length(e); }

    // Takes an absolute start and moves by the difference, leaving the other coordinate alone.
    void moveTo(ElData& e, double value) const
    {
        const double delta = value - start(e);
        moveElement(e, horizontal ? QPointF(delta, 0) : QPointF(0, delta));
    }
};

// Tables are not among these types, because their quotes sit in their cells.
bool quotesOthers(ElementType type)
{
    return type == ElementType::Text || type == ElementType::QR || type == ElementType::Barcode;
}

// Gives every quote part of the content the texts it names; true when it had one.
bool refreshQuotes(Content& content, const std::vector<ElDataPtr>& elements)
{
    bool quoted = false;
    for (CustomData& part : *content.list) {
        if (part.from != CustomData::kQuote)
            continue;
        // The ids stay in content, as in "12,15", and the texts go to changeContent, so the next
        // refresh can look up the same ids again.
        part.changeContent = getElDataAboutUnionByViewIDS(elements, part.content.split(QLatin1Char(',')));
        quoted = true;
    }
    return quoted;
}

void refreshCells(const std::vector<ElDataPtr>& cells, const std::vector<ElDataPtr>& elements)
{
    for (const auto& cell : cells) {
        const auto& current = cell->content->current;
        if (!current || !current->list)
            continue;
        // Cells without a quote keep their paragraph. For the others it belongs to the earlier
        // text and is dropped.
        if (refreshQuotes(*current, elements)) {
            current->getDisplayContent();
            if (auto* style = cell->styleAs<ElTextStyle>())
                style->paragraph.value.reset();
        }
    }
}

} // namespace

double getCoordinates(const std::vector<ElDataPtr>& elements, Aligning aligning, const LabelGeometry& label)
{
    if (elements.empty())
        return 0;
    const QPointF& o = label.origin;
    const double W = label.size.width();
    const double H = label.size.height();
    // A single element aligns to the label, several to their common bounds. Top and bottom stay
    // mm1 inside the label while left and right go to its edge: origin 0, 0, size 400 × 240 and
    // mm1 8 give top 8, bottom 232, left 0 and right 400.
    if (elements.size() == 1) {
        switch (aligning) {
        case Aligning::Top:
            return o.y() + label.mm1;
        case Aligning::Bottom:
            return o.y() + H - label.mm1;
        case Aligning::Left:
            return o.x();
        case Aligning::Right:
            return o.x() + W;
        case Aligning::CenterVertical:
            return o.y() + H / 2;
        case Aligning::CenterHorizontal:
            return o.x() + W / 2;
        }
        return 0;
    }
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = 0;
    double maxY = 0;
    for (const auto& element : elements) {
        const ElFrame& f = *element->frame;
        minX = std::min(minX, f.x);
        minY = std::min(minY, f.y);
        maxX = std::max(maxX, f.x + f.width());
        maxY = std::max(maxY, f.y + f.height());
    }
    switch (aligning) {
    case Aligning::Top:
        return minY;
    case Aligning::Bottom:
        return maxY;
    case Aligning::Left:
        return minX;
    case Aligning::Right:
        return maxX;
    case Aligning::CenterVertical:
        // The middle of the common bounds, not the mean of the elements' centres: edges at 10 and
        // 90 give 50.
        return (minY + maxY) / 2;
    case Aligning::CenterHorizontal:
        return (minX + maxX) / 2;
    }
    return 0;
}

void getEqually(std::vector<ElDataPtr>& elements, Equally equally)
{
    const std::size_t n = elements.size();
    // Only elements between two outer ones are moved, so fewer than three leave nothing to do.
    if (n < 3)
        return;
    const Axis axis{equally == Equally::Horizontal};
    double sum = 0;
    ElDataPtr first = elements.front();
    ElDataPtr last = elements.front();
    for (const auto& element : elements) {
        sum += axis.length(*element);
        if (axis.start(*element) < axis.start(*first))
            first = element;
        // Chosen by its end, not its start, so a long element that starts early can be the last
        // one.
        if (axis.end(*element) > axis.end(*last))
            last = element;
    }
    // Reorders the caller's own list; elements with equal starts keep their order.
    std::ranges::stable_sort(elements, {}, [&](const ElDataPtr& e) { return axis.start(*e); });
    // The span less all lengths. Lengths 20, 10 and 20 spanning 0 to 100 leave 50, so two gaps of
    // 25 put the middle element at 45. A negative result means the elements cannot fit without
    // overlapping.
    const double free = axis.end(*last) - axis.start(*first) - sum;
    if (free >= 0) {
        // The element reaching furthest goes last; the others pack after the first with equal gaps.
        std::erase(elements, last);
        elements.push_back(last);
        for (std::size_t j = 1; j + 1 < n; ++j) {
            if (elements[j] == first || elements[j] == last)
                continue;
            axis.moveTo(*elements[j], axis.end(*elements[j - 1]) + free / static_cast<double>(n - 1));
        }
        return;
    }
    // With too little room the starts are spaced evenly and lengths are ignored: starts 0, 10 and
    // 60 give a step of 30, moving the middle one to 30. The elements with the first and the
    // latest start stay put.
    const double step =
            (axis.start(*elements[n - 1]) - axis.start(*elements[0])) / static_cast<double>(n - 1);
    for (std::size_t j = 1; j + 1 < n; ++j)
        axis.moveTo(*elements[j], axis.start(*elements[j - 1]) + step);
}

QString getElDataAboutUnionByViewIDS(const std::vector<ElDataPtr>& elements, const QStringList& ids)
{
    QString joined;
    // The order of the ids sets the order of the texts, and an id that no element has adds
    // nothing. Splitting an empty text yields one empty id, which is skipped.
    for (const QString& id : ids) {
        if (id.isEmpty())
            continue;
        for (const auto& element : elements) {
            if (QString::number(element->id) == id && element->content->current)
                joined += element->content->current->getDisplayContent();
        }
    }
    return joined;
}

bool isByQuote(const std::vector<ElDataPtr>& elements, const ElData& element)
{
    const QString id = QString::number(element.id);
    // The element itself is left out, so quoting its own id does not count.
    return std::ranges::any_of(elements, [&](const ElDataPtr& other) {
        return other->id != element.id && quotesOthers(other->type) && other->content->current
               && other->content->current->isByQuote(id);
    });
}

void updateTextAndSerialAll(const std::vector<ElDataPtr>& elements, bool barcode, bool qr)
{
    for (const auto& element : elements) {
        if (element->type == ElementType::Table) {
            if (const auto* table = element->styleAs<ElTableStyle>()) {
                // Cells look up their quotes among the elements of the list passed in, not among
                // the table's other cells.
                refreshCells(table->cells, elements);
                refreshCells(table->combineCells, elements);
            }
            continue;
        }
        if (!quotesOthers(element->type))
            continue;
        const auto& current = element->content->current;
        if (!current || !current->list)
            continue;
        // Unlike for table cells, the display text is rebuilt here even when no quote was found.
        refreshQuotes(*current, elements);
        current->getDisplayContent();
        // Text is always refitted, while QR codes and barcodes are resized only when `barcode` is
        // set; `qr` is just handed on to the QR sizing.
        if (element->type == ElementType::Text) {
            refitBox(*element);
        } else if (barcode && element->type == ElementType::QR) {
            ElQRCode::setElQRWidgetSize(*element, qr);
        } else if (barcode && element->type == ElementType::Barcode) {
            ElWidget::setElBarCodeWidgetSize(*element);
        }
    }
}

} // namespace orv::TemplateUtils
