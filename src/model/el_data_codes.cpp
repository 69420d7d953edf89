/*
 * Builds new QR and barcode elements ready to be placed on the canvas. Both factories run the same
 * steps: prepare the contents, make a fresh style, measure the shown text with that style, then
 * pack everything into an element with a new id. The contents must come first, because the
 * measuring reads the current content and because preparing them can also change the state that is
 * copied at the end. A text that cannot be encoded does not stop the creation; the box is then
 * measured from the placeholder.
 */
#include "barcode/barcode_1d.h"
#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "model/el_barcode_style.h"
#include "model/el_data.h"
#include "model/el_qr_code_style.h"

#include <cmath>

namespace orv {
namespace {

const QString kPlaceholder = QStringLiteral("0000");

// Eight dots make one `mm1`, and a fraction of a dot is dropped before the conversion: with `mm1`
// = 4, 4.7 dots count as 4 and give 2 pixels.
double dotsToPixels(double dots, double mm1)
{
    return std::trunc(dots) * mm1 / 8;
}

// The given contents, the first shown; else "0000" in one fixed part.
std::shared_ptr<ElContent> codeContents(const std::vector<Content>& contents, ElState& state)
{
    auto result = std::make_shared<ElContent>();
    if (contents.empty()) {
        CustomData part;
        part.from = CustomData::kFixedText;
        part.content = kPlaceholder;
        result->setContent(Content(kPlaceholder, std::vector<CustomData>{part}));
        return result;
    }
    // Each content is copied into an object of its own, so later edits of the element do not reach
    // the caller's vector.
    for (const Content& content : contents)
        result->contents.push_back(std::make_shared<Content>(content));
    // The shown content is the same object as the first page content, not a second copy.
    result->current = result->contents.front();
    // Set only when contents were given; the placeholder case leaves the source type as
    // `ElState::create` made it.
    state.sourceType = 1;
    return result;
}

ElDataPtr codeElement(ElementType type,
                      double x,
                      double y,
                      const QSizeF& size,
                      std::shared_ptr<ElContent> content,
                      std::shared_ptr<ElStyle> style,
                      const ElState& state)
{
    // Only position and size are filled in; the stacking order stays 0 and there is no minimum
    // width.
    auto frame = std::make_shared<ElFrame>();
    frame->x = x;
    frame->y = y;
    frame->size = size;
    return std::make_shared<ElData>(ElData::generateId(),
                                    type,
                                    std::make_shared<ElState>(state),
                                    std::move(frame),
                                    std::move(content),
                                    std::move(style));
}

// The symbol of the shown text from the style's kept symbology, in pixels; a text no 2D symbol can hold is
// measured as "0000" on a fresh one.
QSizeF symbolSize(ElQRCodeStyle& style, const QString& text, double moduleSize)
{
    try {
        // A symbology that is not two-dimensional gives a null cast, and a refused text throws;
        // both lead on to the placeholder attempt below.
        if (const auto symbology = std::dynamic_pointer_cast<const Barcode2D>(style.qrBar()))
            return symbology->getBarSize(text.toUtf8(), moduleSize);
    } catch (const BarcodeException&) {
    }
    try {
        if (const auto symbology = std::dynamic_pointer_cast<const Barcode2D>(style.getBarcodeType()))
            return symbology->getBarSize(kPlaceholder.toUtf8(), moduleSize);
    } catch (const BarcodeException&) {
    }
    return {};
}

// The width of the shown text's symbol with its caption; a text the symbology refuses is measured as
// Code 128 of "0000".
double symbolWidth(ElBarcodeStyle& style, const QString& text, double mm1)
{
    // Any text position other than 0 counts as a caption, which takes part in the width.
    const bool drawText = style.textPosition != 0;
    const double lineWidth = dotsToPixels(style.lineWidth, mm1);
    const double fontHeight = dotsToPixels(style.fontSize, mm1);
    try {
        if (const auto symbology = std::dynamic_pointer_cast<const Barcode1D>(style.getBarcode(text)))
            return symbology->getWidth(text, drawText, lineWidth, fontHeight);
    } catch (const BarcodeException&) {
    }
    try {
        // The fallback does not use the style's own symbology, so it still works when that one
        // refuses the text.
        const auto fallback = std::dynamic_pointer_cast<const Barcode1D>(Barcode::code128());
        return fallback ? fallback->getWidth(kPlaceholder, drawText, lineWidth, fontHeight) : 0.0;
    } catch (const BarcodeException&) {
        return 0.0;
    }
}

} // namespace

ElDataPtr ElData::qr(double x,
                     double y,
                     const std::vector<Content>& contents,
                     const QString& relevanceId,
                     const QString& relevanceName)
{
    ElState state = ElState::create(false);
    auto content = codeContents(contents, state);
    auto style = std::make_shared<ElQRCodeStyle>();
    style->templateCurrent = true;
    style->relevanceId = relevanceId;
    style->relevanceName = relevanceName;
    // The size is taken before the call below, because `content` and `style` are moved from there.
    const QSizeF size = symbolSize(*style,
                                   content->current->getDisplayContent(),
                                   dotsToPixels(style->lineWidth, ScreenUtils::mm1()));
    return codeElement(ElementType::QR, x, y, size, std::move(content), std::move(style), state);
}

ElDataPtr ElData::barcode(double x, double y, const std::vector<Content>& contents)
{
    ElState state = ElState::create(false);
    auto content = codeContents(contents, state);
    auto style = std::make_shared<ElBarcodeStyle>();
    const double mm1 = ScreenUtils::mm1();
    const double width = symbolWidth(*style, content->current->getDisplayContent(), mm1);
    // The height is fixed at 10 * `mm1`; only the width follows from the text.
    return codeElement(
            ElementType::Barcode, x, y, QSizeF(width, 10 * mm1), std::move(content), std::move(style), state);
}

} // namespace orv
