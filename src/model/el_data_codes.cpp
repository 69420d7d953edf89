#include "barcode/barcode_1d.h"
#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "model/code_symbology.h"
#include "model/el_barcode_style.h"
#include "model/el_data.h"
#include "model/el_qr_code_style.h"

#include <cmath>

namespace orv {
namespace {

const QString kPlaceholder = QStringLiteral("0000");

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
    for (const Content& content : contents)
        result->contents.push_back(std::make_shared<Content>(content));
    result->current = result->contents.front();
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

// The symbol's size in pixels; a text the symbology refuses is measured as "0000".
QSizeF symbolSize(const Choice2D& choice, const QString& text, double moduleSize)
{
    for (const QString& candidate : {text, kPlaceholder}) {
        try {
            if (const auto symbology = makeBarcode2D(choice))
                return symbology->getBarSize(candidate.toUtf8(), moduleSize);
        } catch (const BarcodeException&) {
        }
    }
    return {};
}

double symbolWidth(const QString& text, bool drawText, double lineWidth, double fontHeight)
{
    const auto symbology = std::dynamic_pointer_cast<Barcode1D>(Barcode::code128());
    for (const QString& candidate : {text, kPlaceholder}) {
        try {
            return symbology->getWidth(candidate, drawText, lineWidth, fontHeight);
        } catch (const BarcodeException&) {
        }
    }
    return 0;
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
    const QSizeF size = symbolSize(*style->qrBar(),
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
    // A new style draws Code 128 with every code set, its caption below the bars.
    const double width = symbolWidth(content->current->getDisplayContent(),
                                     style->textPosition != 0,
                                     dotsToPixels(style->lineWidth, mm1),
                                     dotsToPixels(style->fontSize, mm1));
    return codeElement(
            ElementType::Barcode, x, y, QSizeF(width, 10 * mm1), std::move(content), std::move(style), state);
}

} // namespace orv
