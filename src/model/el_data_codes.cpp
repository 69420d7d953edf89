#include "model/el_data.h"

#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"

namespace orv {
namespace {

std::shared_ptr<ElContent> codeContents(const std::vector<Content>& contents, ElState& state)
{
    auto result = std::make_shared<ElContent>();
    if (contents.empty()) {
        CustomData part;
        part.from = CustomData::kFixedText;
        part.content = QStringLiteral("0000");
        result->setContent(Content(QStringLiteral("0000"), std::vector<CustomData>{part}));
        return result;
    }
    for (const Content& content : contents)
        result->contents.push_back(std::make_shared<Content>(content));
    result->current = result->contents.front();
    state.sourceType = 1;
    return result;
}

} // namespace

ElDataPtr ElData::qr(double x, double y, const std::vector<Content>& contents, const QString& relevanceId, const QString& relevanceName)
{
    ElState state = ElState::create(false);
    auto content = codeContents(contents, state);
    auto style = std::make_shared<ElQRCodeStyle>();
    style->templateCurrent = true;
    style->relevanceId = relevanceId;
    style->relevanceName = relevanceName;
    auto frame = std::make_shared<ElFrame>();
    frame->x = x;
    frame->y = y;
    return std::make_shared<ElData>(generateId(), ElementType::QR, std::make_shared<ElState>(state), frame, content, style);
}

ElDataPtr ElData::barcode(double x, double y, const std::vector<Content>& contents)
{
    ElState state = ElState::create(false);
    auto content = codeContents(contents, state);
    auto style = std::make_shared<ElBarcodeStyle>();
    auto frame = std::make_shared<ElFrame>();
    frame->x = x;
    frame->y = y;
    frame->size = QSizeF(0, 10 * ScreenUtils::mm1());
    return std::make_shared<ElData>(generateId(), ElementType::Barcode, std::make_shared<ElState>(state), frame, content, style);
}

} // namespace orv
