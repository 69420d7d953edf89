/*
 * Decides which handles an element shows and how its box changes when one is dragged. Handles are
 * treated as cells of a 3 × 3 grid, which makes turning them and finding their sides plain
 * arithmetic. A resize applies the pointer step to the screen box, then the rules of the element's
 * kind for proportion, least size and module size, and writes the frame near the end. Width and
 * height along the element's own axes are reached through references into the screen box, so the
 * same rules serve turned elements. No drag state is kept here: each call starts from the frame as
 * the last one left it.
 */
#include "editor/resize_rules.h"

#include "barcode/barcode_1d.h"
#include "barcode/barcode_exception.h"
#include "model/el_barcode_style.h"
#include "model/el_data.h"
#include "model/el_image_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_shape_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "model/template_utils_code_type.h"
#include "render/el_qr_code.h"
#include "render/el_text.h"
#include "render/table_cells.h"
#include "render/template_utils_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orv::ResizeRules {
namespace {

using H = HandleAlignment;

// Least side of most kinds, in dots of mm1 / 8; with an mm1 of 16 it comes to 48.
constexpr double kMinimumDots = 24;
// Measured in place of content that is empty or can't be encoded, so such a barcode still has a
// least size.
const QString kPlaceholder = QStringLiteral("0000");

// Column and row of a handle on a 3 × 3 grid over the box.
std::pair<int, int> cell(HandleAlignment alignment)
{
    // Columns count from the left and rows from the top, each from 0 to 2. The middle cell (1, 1)
    // has no handle.
    switch (alignment) {
    case H::TopLeft:
        return {0, 0};
    case H::TopCenter:
        return {1, 0};
    case H::TopRight:
        return {2, 0};
    case H::CenterLeft:
        return {0, 1};
    case H::CenterRight:
        return {2, 1};
    case H::BottomLeft:
        return {0, 2};
    case H::BottomCenter:
        return {1, 2};
    case H::BottomRight:
        return {2, 2};
    }
    return {2, 2};
}

// The inverse of cell(), found by search. The middle cell matches nothing and would give the
// fallback, but turning a handle never leads there.
HandleAlignment fromCell(int column, int row)
{
    for (const HandleAlignment alignment : kHandles) {
        if (cell(alignment) == std::pair{column, row})
            return alignment;
    }
    return H::BottomRight;
}

bool isCorner(HandleAlignment alignment)
{
    const auto [column, row] = cell(alignment);
    return column != 1 && row != 1;
}

bool isBackground(const ElData& element)
{
    return element.type == ElementType::Background;
}

bool isCircle(const ElData& element)
{
    const auto* shape = element.styleAs<ElShapeStyle>();
    return shape != nullptr && shape->shape == 3;
}

// Missing content gives an empty string, so callers can measure without a check of their own.
QString shownText(const ElData& element)
{
    if (element.content == nullptr || element.content->current == nullptr)
        return {};
    return element.content->current->getDisplayContent();
}

// An element's own (unturned) size seen through its screen box.
struct OwnBox
{
    // References, not copies: for a vertical style in resize, width refers to the screen height
    // and height to the screen width, and a change made here changes the screen box.
    double& width;
    double& height;
};

// Keeps the text the symbol was made from, which may be the placeholder, so that later
// measurements use the same text.
struct Symbol1D
{
    std::shared_ptr<const Barcode> symbol;
    QString text;
};

// Works on a probe style, which the calls may alter, so the caller passes a copy. Gives nothing
// when the symbol isn't one-dimensional or can't be built.
std::optional<Symbol1D> linearSymbol(const ElData& element, ElBarcodeStyle& probe)
{
    QString text = shownText(element);
    if (element.content == nullptr || element.content->isEmpty()
        || !TemplateUtils::updateCodeType(elementTypeCode(element.type), probe, text))
        text = kPlaceholder;
    try {
        auto symbol = probe.getBarcode(text);
        // Content the symbol rejects is replaced by the placeholder and the symbol is built a
        // second time.
        if (probe.invalidContent.value) {
            text = kPlaceholder;
            symbol = probe.getBarcode(text);
        }
        // This check is what allows the static_cast to Barcode1D in resize.
        if (dynamic_cast<const Barcode1D*>(symbol.get()) == nullptr)
            return std::nullopt;
        return Symbol1D{std::move(symbol), text};
    } catch (const BarcodeException&) {
        return std::nullopt;
    }
}

// The 2D symbol's own size at one dot per module.
std::optional<QSizeF> matrixAtOneDot(const ElData& element, const ElQRCodeStyle& style, double mm1)
{
    // The measuring call writes its result into a frame, so it gets copies of style and frame, and
    // the real element keeps its size and module.
    auto probeStyle = std::make_shared<ElQRCodeStyle>(style);
    probeStyle->lineWidth = 1;
    auto frame = std::make_shared<ElFrame>(*element.frame);
    frame->size = QSizeF();
    ElData probe(element.id, element.type, element.state, frame, element.content, probeStyle);
    ElQRCode::setElQRWidgetSize(probe, false, mm1);
    QSizeF size = frame->size;
    if (size.isEmpty())
        return std::nullopt;
    // The measured size is that of the screen box; a vertical style swaps it back to the symbol's
    // own axes.
    if (style.isVertical())
        size.transpose();
    return size;
}

void clampTo(double& value, double minimum)
{
    value = std::max(value, minimum);
}

} // namespace

HandleAlignment turnHandle(HandleAlignment unturned, int quarterTurns)
{
    auto [column, row] = cell(unturned);
    // Brings any count of turns, negative ones too, into 0 to 3: -1 becomes 3. One turn takes the
    // top left, cell (0, 0), to (2, 0), the top right.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    for (int i = 0; i < turns; ++i) {
        // A quarter turn clockwise about the box's centre.
        const int turnedColumn = 2 - row;
        row = column;
        column = turnedColumn;
    }
    return fromCell(column, row);
}

Qt::CursorShape cursorFor(HandleAlignment alignment)
{
    switch (alignment) {
    case H::TopLeft:
    case H::BottomRight:
        return Qt::SizeFDiagCursor;
    case H::TopRight:
    case H::BottomLeft:
        return Qt::SizeBDiagCursor;
    case H::CenterLeft:
    case H::CenterRight:
        return Qt::SizeHorCursor;
    case H::TopCenter:
    case H::BottomCenter:
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

QPointF handlePoint(HandleAlignment alignment, const QRectF& box)
{
    const auto [column, row] = cell(alignment);
    // A column or row of 1 falls on the middle of the side, and 2 on the far edge.
    return {box.left() + box.width() * column / 2.0, box.top() + box.height() * row / 2.0};
}

// The side tests include the corners, so a corner handle runs through the same branches as the
// side it belongs to.
bool isLeftSide(HandleAlignment alignment)
{
    return cell(alignment).first == 0;
}

bool isRightSide(HandleAlignment alignment)
{
    return cell(alignment).first == 2;
}

bool isTopSide(HandleAlignment alignment)
{
    return cell(alignment).second == 0;
}

// Text is left out because its height follows from its width, as resize computes it at the end.
bool resizesHeight(const ElData& element)
{
    if (isBackground(element) || element.type == ElementType::TextEntry)
        return false;
    return element.styleAs<ElBarcodeStyle>() != nullptr || element.styleAs<ElQRCodeStyle>() != nullptr
           || element.styleAs<ElImageStyle>() != nullptr || element.styleAs<ElShapeStyle>() != nullptr
           || element.styleAs<ElTableStyle>() != nullptr;
}

bool scalesInProportion(const ElData& element)
{
    if (isBackground(element))
        return false;
    if (element.styleAs<ElQRCodeStyle>() != nullptr)
        return true;
    const auto* image = element.styleAs<ElImageStyle>();
    return image != nullptr && image->isUniformScale();
}

// Takes the handle before turning. A QR code shows corners only, a barcode corners and sides, and
// a text only the two side handles.
bool showsHandle(const ElData& element, HandleAlignment unturned)
{
    if (isBackground(element))
        return false;
    const bool sideOnly = unturned == H::CenterLeft || unturned == H::CenterRight;
    if (element.type == ElementType::TextEntry)
        return sideOnly;
    if (isCircle(element))
        return isCorner(unturned);
    if (resizesHeight(element))
        return isCorner(unturned) || !scalesInProportion(element);
    return sideOnly;
}

// Holds on to the current module size until the new one has nearly reached the next whole number.
// Growing from 2, a module of 2.5 stays at 2 and 2.95 becomes 3; shrinking from 3, 2.5 stays at 3
// and 2.05 becomes 2.
int followModule(double current, double module)
{
    if (module > current)
        return static_cast<int>(std::trunc(module + 0.1));
    return static_cast<int>(std::trunc(module + 0.9));
}

double barcodeLeastAcross(const ElData& element, double mm1)
{
    const double dot = mm1 / 8;
    const auto* barcode = element.styleAs<ElBarcodeStyle>();
    if (barcode == nullptr)
        return kMinimumDots * dot;
    // The caption and the gap that sets it off take room only when the caption is shown.
    if (barcode->textPosition == 0)
        return kMinimumDots * dot;
    // With an mm1 of 8, a padding of 2.5 and a font size of 12 this is 24 + 2 + 12 = 38; without a
    // caption it is 24.
    return kMinimumDots * dot + std::trunc(barcode->textPadding) * dot + std::trunc(barcode->fontSize) * dot;
}

// The active handle is a place on the screen, and dx and dy are one step in canvas pixels. The new
// box is worked out in local variables from the frame as it stands.
void resize(ElData& element, HandleAlignment active, double dx, double dy, double mm1)
{
    if (isBackground(element) || element.frame == nullptr || element.style == nullptr)
        return;
    ElFrame& frame = *element.frame;
    const double dot = mm1 / 8;
    const double minimum = kMinimumDots * dot;
    const bool vertical = element.style->isVertical();
    const QRectF start(frame.x, frame.y, frame.width(), frame.height());
    double x = start.x();
    double y = start.y();
    double width = start.width();
    double height = start.height();
    OwnBox own{vertical ? height : width, vertical ? width : height};

    // Side step, every kind.
    if (active == H::TopCenter) {
        // Taking dy off the height and adding it to y leaves the bottom edge in place; the left
        // side below does the same with x.
        height -= dy;
        y += dy;
    } else if (active == H::BottomCenter) {
        height += dy;
    }
    // A corner changes only the width here. Its height depends on the kind and is settled in the
    // blocks below.
    if (isRightSide(active)) {
        width += dx;
    } else if (isLeftSide(active)) {
        width -= dx;
        x += dx;
    }

    const bool heightFollows = resizesHeight(element);
    const bool proportional = scalesInProportion(element);
    auto* qrStyle = element.styleAs<ElQRCodeStyle>();
    const bool matrixKind = element.type == ElementType::QR && qrStyle != nullptr;
    std::optional<QSizeF> matrixOne;
    if (matrixKind)
        matrixOne = matrixAtOneDot(element, *qrStyle, mm1);

    // Corners of freely scaled kinds take dy here; the top and bottom handles already had it in
    // the side step.
    if (heightFollows && !proportional) {
        if (active == H::TopLeft || active == H::TopRight) {
            height -= dy;
            y += dy;
        } else if (active == H::BottomLeft || active == H::BottomRight) {
            height += dy;
        }
    }
    // For a corner, dx alone sets the step and dy is ignored. A 100 × 50 box pulled by 20 at the
    // bottom right becomes 120 × 60; at the top right y also goes up by 10.
    if (heightFollows && proportional) {
        const double ratio = start.height() > 0 ? start.width() / start.height() : 1;
        // A QR code may shrink to one dot per module, other kinds to the general minimum.
        const double minWidth = matrixOne ? matrixOne->width() : minimum;
        const double minHeight = matrixOne ? matrixOne->height() : minimum;
        const double startOwnWidth = vertical ? start.height() : start.width();
        if (!(vertical && startOwnWidth < minWidth) && ratio > 0) {
            if (isRightSide(active)) {
                height += dx / ratio;
                if (active == H::TopRight)
                    y -= dx / ratio;
            } else if (active == H::TopCenter || active == H::BottomCenter) {
                width = height * ratio;
            } else if (isLeftSide(active)) {
                height -= dx / ratio;
                if (active != H::BottomLeft)
                    y += dx / ratio;
            }
            // A step that would take the picture below its least height is refused whole.
            if (own.height < minHeight) {
                width = start.width();
                height = start.height();
                x = start.x();
                y = start.y();
            }
        }
    }

    // The size the pointer asked for, kept to tell afterwards whether a minimum changed it.
    const double widthBefore = width;
    const double heightBefore = height;
    if (auto* barcode = element.styleAs<ElBarcodeStyle>()) {
        ElBarcodeStyle probe = *barcode;
        if (const auto symbol = linearSymbol(element, probe)) {
            const auto* linear = static_cast<const Barcode1D*>(symbol->symbol.get());
            const bool drawText = barcode->textPosition != 0;
            const double font = std::trunc(barcode->fontSize) * dot;
            clampTo(own.width, linear->getWidth(symbol->text, drawText, (vertical ? 2 : 1) * dot, font));
            clampTo(own.height, minimum + std::trunc(barcode->textPadding) * dot + font);
            // The module size that would fill the new width, in dots. Only the style's line width
            // follows it in whole steps; the box keeps the width it was dragged to.
            const double module = linear->getLineWidth(symbol->text, own.width, drawText, font) / dot;
            if (module > 0 && module != barcode->lineWidth)
                barcode->lineWidth = followModule(barcode->lineWidth, module);
        } else {
            clampTo(own.width, minimum);
            clampTo(own.height, minimum);
        }
    } else if (matrixKind) {
        if (matrixOne) {
            clampTo(own.width, matrixOne->width());
            clampTo(own.height, matrixOne->height());
            // A symbol 25 wide at one dot per module, dragged to 80, gives 3.2; from a line width
            // of 2, followModule makes it 3.
            const double module = own.width / matrixOne->width();
            if (module > 0 && module != qrStyle->lineWidth)
                qrStyle->lineWidth = followModule(qrStyle->lineWidth, module);
        }
    } else if (const auto* shape = element.styleAs<ElShapeStyle>()) {
        // Both outlines must fit side by side: at one pixel per dot, a line width of 15 needs 30,
        // while 4 falls back to the minimum of 24.
        const double least = std::max(2 * std::trunc(shape->lineWidth) * dot, minimum);
        clampTo(own.width, least);
        clampTo(own.height, least);
    } else if (element.styleAs<ElTableStyle>() == nullptr || vertical) {
        clampTo(own.width, minimum);
        clampTo(own.height, minimum);
    }
    // A minimum keeps the edge opposite the dragged handle where it was.
    if (width != widthBefore && isLeftSide(active))
        x = start.x() + start.width() - width;
    // With a start y of 10 and a height of 100, a height raised to 24 gives a y of 86, and the
    // bottom edge stays at 110.
    if (height != heightBefore && isTopSide(active))
        y = start.y() + start.height() - height;
    // The height decides and the width is made equal to it. A left corner then shifts x by the
    // difference, which keeps the right edge in place.
    if (isCircle(element)) {
        const double widthBeforeSquare = width;
        width = height;
        if (active == H::TopLeft || active == H::BottomLeft)
            x -= width - widthBeforeSquare;
    }

    if (auto* text = element.styleAs<ElTextStyle>()) {
        // The text is measured in a width four dots smaller than the box, and the same four dots
        // are added to its height. This replaces the height set by the minimum above.
        const double fourDots = 4 * dot;
        own.height = fourDots
                     + ElText::calculateParagraphHeight(own.width - fourDots, shownText(element), *text, mm1);
    }
    frame.size = QSizeF(width, height);
    frame.x = x;
    frame.y = y;

    if (auto* table = element.styleAs<ElTableStyle>()) {
        // Runs after the frame has its new size, since it is given that frame. For left and top
        // handles the returned growth, not the pointer step, then sets the origin.
        const QSizeF growth = TableCells::calculateCellsSize(*table, frame, mm1);
        if (isLeftSide(active))
            frame.x = start.x() - growth.width();
        if (isTopSide(active))
            frame.y = start.y() - growth.height();
    }
}

// Handles the inline editor's box, where any handle other than the right one counts as the left. A
// zoom of 0 or less is refused because the least width is divided by it.
void resizeTextEntry(ElData& element, HandleAlignment active, double dx, double zoom, double mm1)
{
    if (element.frame == nullptr || zoom <= 0)
        return;
    ElFrame& frame = *element.frame;
    double width = frame.width();
    double x = frame.x;
    if (active == H::CenterRight) {
        width += dx;
    } else {
        width -= dx;
        x += dx;
    }
    // The least width is divided by the zoom, so it covers the same screen width at each zoom: 200
    // at zoom 2 is 100 on the canvas. No stored value means no limit from here.
    const double least = frame.minWidth.value_or(0) / zoom;
    if (width < least) {
        width = least;
        x = frame.x;
    }
    double fontSize = 20;
    if (const auto* text = element.styleAs<ElTextStyle>())
        fontSize = text->fontSize;
    else if (const auto* barcode = element.styleAs<ElBarcodeStyle>())
        fontSize = barcode->fontSize;
    // A second floor, the width of a short sample text in the element's font size, so the box
    // grows with large type. The larger floor wins.
    const double sample =
            TemplateUtils::calculateTextWidth(QStringLiteral("最小宽度...."), std::trunc(fontSize) * mm1 / 8);
    if (width < sample) {
        width = sample;
        x = frame.x;
    }
    frame.x = x;
    frame.size.setWidth(width);
    // Comes after the width is set, because the height is worked out from the element itself.
    frame.size.setHeight(ElData::getRichTextContent(element, zoom, mm1));
}

} // namespace orv::ResizeRules
