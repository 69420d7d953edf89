/*
 * Builds label sets around one Code 128 element and turns printed output back into values a test
 * can compare. codeSet sizes the element to the label and gives the set one data page per Content;
 * in the other direction readPdf renders a PDF to images, which decodeCode128 and darkNear then
 * inspect. Lengths come in as millimetres and are stored as dots, eight to the millimetre, the
 * scale the fixture sets around each test.
 */
#include "print_fixture.h"

#include "base/screen_utils.h"
#include "model/custom_data.h"
#include "model/el_data.h"
#include "render/render_text_measurer.h"

#include <poppler-qt6.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace orv::test {
namespace {

std::shared_ptr<TemplateSet>
codeSet(int widthMm, int heightMm, std::vector<Content> contents, int columns, int gapDots)
{
    // A label of 50 × 30 mm becomes 400 × 240 dots.
    const int width = widthMm * 8;
    const int height = heightMm * 8;
    auto barcode = ElData::barcode(0, 0, {Content(QStringLiteral("0"))});
    // One live unit per dot (the fixture's scale): a symbol with a quiet margin around it.
    barcode->frame->x = 16;
    // With x = 16 and a width reduced by 32, the margins left and right are equal; 8 and 16 do the
    // same for top and bottom. On 400 × 240 dots the symbol takes 368 × 224.
    barcode->frame->y = 8;
    barcode->frame->size = QSizeF(width - 32, height - 16);
    std::optional<TElement> stored = ElData::toTElementIfNeeded(*barcode, 1.0);
    EXPECT_TRUE(stored.has_value());
    // Counted before the move below empties `contents`.
    const int pages = static_cast<int>(contents.size());
    stored->contents = std::move(contents);
    stored->sourceType = pages > 1 ? 1 : 0;

    auto set = std::make_shared<TemplateSet>(TemplateSet::create(
            1700000000001, QStringLiteral("Box"), width, height, 1700000000000, 1700000000000));
    set->page_size = pages;
    Template& page = set->templates.front();
    page.elements.push_back(*stored);
    page.colNum = columns;
    page.colMargin = gapDots;
    return set;
}

} // namespace

void PrintFixture::SetUp()
{
    RenderTextMeasurer::install();
    ScreenUtils::init1MM(8, 1);
}

void PrintFixture::TearDown()
{
    // Puts the scale back, so a test that changed it does not affect the next one.
    ScreenUtils::init1MM(8, 1);
}

std::shared_ptr<TemplateSet>
barcodeSet(int widthMm, int heightMm, const QStringList& codes, int columns, int gapDots)
{
    // An empty code still adds a Content, so the number of data pages equals the number of codes.
    std::vector<Content> contents;
    for (const QString& code : codes)
        contents.emplace_back(code);
    return codeSet(widthMm, heightMm, std::move(contents), columns, gapDots);
}

std::shared_ptr<TemplateSet> serialSet(int widthMm, int heightMm, int columns)
{
    const auto json = JsonRead::Json{{"changeContent", ""},
                                     {"content", "0001"},
                                     {"from", 1},
                                     {"id", 7},
                                     {"length", 4},
                                     {"transNum", 1},
                                     {"transPeriod", 1},
                                     {"transType", 1}};
    std::vector<CustomData> parts{CustomData::fromJson(json).value()};
    return codeSet(widthMm, heightMm, {Content(QStringLiteral("0001"), parts)}, columns, 0);
}

// A PDF that does not load or is locked gives zero pages, so callers check `pages` before indexing
// `images`. The default 406.4 dpi is 16 pixels per millimetre, two for each dot.
PdfReadBack readPdf(const QByteArray& bytes, double dpi)
{
    PdfReadBack result;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (document == nullptr || document->isLocked())
        return result;
    result.pages = document->numPages();
    for (int i = 0; i < result.pages; ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        result.sizes.push_back(page->pageSizeF());
        result.images.push_back(page->renderToImage(dpi, dpi));
    }
    return result;
}

std::vector<std::string> decodeCode128(const QImage& image, int columns)
{
    std::vector<std::string> texts;
    // Integer division drops leftover pixels at the right edge. A strip without a readable symbol
    // adds nothing, so the result can be shorter than `columns`.
    const int strip = image.width() / std::max(1, columns);
    for (int c = 0; c < columns; ++c) {
        const QImage gray =
                image.copy(c * strip, 0, strip, image.height()).convertToFormat(QImage::Format_Grayscale8);
        // The view borrows the pixels, so `gray` must outlive it. The row stride is passed because
        // QImage pads its rows.
        const ZXing::ImageView view(gray.constBits(),
                                    gray.width(),
                                    gray.height(),
                                    ZXing::ImageFormat::Lum,
                                    static_cast<int>(gray.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (result.isValid())
            texts.push_back(result.text());
    }
    return texts;
}

// Searches a square of 2 × radius + 1 pixels a side; points outside the image are skipped, so (x,
// y) may lie at the edge.
bool darkNear(const QImage& image, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.valid(p) && qGray(image.pixel(p)) < 100)
                return true;
        }
    }
    return false;
}

} // namespace orv::test
