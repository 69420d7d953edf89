/*
 * Each test builds live elements, renders them and checks either single pixels or the text a
 * barcode reader gets back. The first tests take the print path: an element is placed in canvas
 * pixels, turned into a stored element by `page`, and drawn by `printImage`. The fixture's canvas
 * scale of 4 pixels per millimetre differs from the 8 dots of the print, so a size that wrongly
 * follows the canvas shows up. The later tests skip storing and paint the element straight onto an
 * image, with one pixel per dot.
 */
#include "base/template_utils_display.h"
#include "model/el_barcode_style.h"
#include "model/el_data.h"
#include "model/el_qr_code_style.h"
#include "model/el_text_style.h"
#include "model/template.h"
#include "render/el_widget.h"
#include "render/palette.h"
#include "render_fixture.h"
#include "render_probe.h"

#include <QTemporaryDir>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Reads the one symbol in a page bitmap with zxing-cpp.
std::string decode(const QImage& image, ZXing::BarcodeFormat format)
{
    // `ImageView` only points at the pixels, so `gray` has to stay alive until the read is done.
    // Its format of one byte per pixel is what `Lum` expects.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(),
                                gray.width(),
                                gray.height(),
                                ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    // QImage pads each row to a multiple of four bytes, which is why the view was given the row
    // length: a 203 pixel row takes 204 bytes, and without it each row would be read one byte
    // further off.
    ZXing::DecodeHints hints;
    // With one format allowed, a symbol of another kind counts as unreadable, so the tests also
    // check which kind was drawn.
    hints.setFormats(format);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // An unreadable image gives an empty string, which then fails the caller's comparison with the
    // expected text.
    return result.isValid() ? result.text() : std::string();
}

Template page(int widthDots, int heightDots, const std::vector<ElDataPtr>& elements)
{
    Template result = Template::create(1700000000000, widthDots, heightDots, std::nullopt, std::nullopt);
    for (const auto& element : elements) {
        // The ratio turns canvas pixels into dots. An element for which no stored form comes back
        // is left out of the page without an error.
        if (auto stored = ElData::toTElementIfNeeded(*element, TemplateUtils::display2PrintRatio()))
            result.elements.push_back(*stored);
    }
    return result;
}

QImage printImage(const Template& stored, int pageIndex = 0)
{
    return Palette::getPaletteFromTemplate(stored, pageIndex).toImage(Palette::printPixelRatio());
}

// Live geometry in canvas pixels for a box given in dots.
void place(ElData& element, double xDots, double yDots, double widthDots, double heightDots, double mm1)
{
    // Eight dots make a millimetre and `mm1` is pixels per millimetre: 16 dots at 4 give 8 pixels,
    // while at 8 dots and pixels are the same number.
    element.frame->x = xDots * mm1 / 8;
    element.frame->y = yDots * mm1 / 8;
    element.frame->size = QSizeF(widthDots * mm1 / 8, heightDots * mm1 / 8);
}

class ElViewsTest : public test::RenderFixture
{};

TEST_F(ElViewsTest, PrintSurfaceIsWhiteWithoutBackgroundsAndMarksItsCorner)
{
    auto background = ElData::background(QSizeF(100, 60), QSizeF(100, 60), 0, 0, 0);
    background->content->setContent(Content(QStringLiteral("Velmora/none.png")));
    // This element is written in its stored form by hand, so its 400 × 240 are dots already and
    // `page` is not needed.
    TElement stored;
    stored.type = elementTypeCode(ElementType::Background);
    stored.width = 400;
    stored.height = 240;
    stored.style = QStringLiteral("versions:3.0;");
    Template label = Template::create(7, 400, 240, std::nullopt, std::nullopt);
    label.elements.push_back(stored);

    const QImage image = printImage(label);
    // The size must be right before any pixel is read, since reading outside a QImage gives no
    // meaningful colour.
    ASSERT_EQ(image.size(), QSize(400, 240));
    EXPECT_TRUE(test::isDark(image, 0, 239));

    struct Probe
    {
        int x;
        int y;
    };

    // The first two probes are the direct neighbours of the corner mark at (0, 239), so the mark
    // may cover that one pixel and no more.
    for (const Probe probe : {Probe{1, 239}, Probe{0, 238}, Probe{200, 120}, Probe{0, 0}, Probe{399, 239}}) {
        SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
        EXPECT_EQ(image.pixel(probe.x, probe.y), qRgb(255, 255, 255));
    }
}

TEST_F(ElViewsTest, ReversedTextIsBlackToItsCorners)
{
    auto text = ElData::text(0, 0, {Content(QStringLiteral("Ag"))});
    auto* style = text->styleAs<ElTextStyle>();
    style->isAntiWhite = true;
    style->fontSize = 24;
    place(*text, 16, 8, 160, 40, canvasMm1);
    // Sizing may change the frame, so the box below is read back from the frame instead of being
    // taken as 160 × 40.
    ElWidget::setElTextWidgetSize(*text, canvasMm1);

    const QImage image = printImage(page(240, 120, {text}));
    // This reverses the sum in `place`: a frame 80 pixels wide at 4 pixels per millimetre is 160
    // dots.
    const QRect box(16,
                    8,
                    qRound(text->frame->width() * 8 / canvasMm1),
                    qRound(text->frame->height() * 8 / canvasMm1));
    ASSERT_GT(box.height(), 24);
    // QRect's right and bottom are the last pixels inside the box, so all four probes must be
    // black themselves.
    for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        SCOPED_TRACE(testing::Message() << corner.x() << "," << corner.y());
        EXPECT_TRUE(test::isDark(image, corner.x(), corner.y()));
    }
    // Two pixels past the edge leaves room for rounding and still catches a box that is too wide.
    EXPECT_FALSE(test::isDark(image, box.right() + 2, box.center().y()));
    // White glyphs on the black box.
    int white = 0;
    // The middle row crosses the letters. The limit of 200 counts nearly white pixels and leaves
    // out the darker grey of smoothed edges.
    for (int x = box.left(); x <= box.right(); ++x)
        white += qGray(image.pixel(x, box.center().y())) > 200 ? 1 : 0;
    EXPECT_GT(white, 0);
}

TEST_F(ElViewsTest, BarcodeElementPrintsADecodableSymbolAtOnePixelPerDot)
{
    auto barcode = ElData::barcode(0, 0, {Content(QStringLiteral("ORV-12345"))});
    place(*barcode, 24, 16, 300, 120, canvasMm1);
    ElWidget::setElBarCodeWidgetSize(*barcode, canvasMm1);

    const QImage image = printImage(page(400, 240, {barcode}));
    EXPECT_EQ(decode(image, ZXing::BarcodeFormat::Code128), "ORV-12345");
}

TEST_F(ElViewsTest, BarcodeCaptionDrawsWithTheStyleFont)
{
    // Each call builds a new element, so the images differ by the font alone and no sizing carries
    // over from an earlier call.
    const auto print = [&](std::optional<int> fontId, const QString& family) {
        auto barcode = ElData::barcode(0, 0, {Content(QStringLiteral("ORV-12345"))});
        auto* style = barcode->styleAs<ElBarcodeStyle>();
        style->fontId = fontId;
        style->fontFamily = family;
        place(*barcode, 24, 16, 300, 120, canvasMm1);
        ElWidget::setElBarCodeWidgetSize(*barcode, canvasMm1);
        return printImage(page(400, 240, {barcode}));
    };
    const QImage song = print(8, QString());
    const QImage byDefault = print(std::nullopt, QString());
    // "Font#8" is the Song font's file, and the default "siyuan" the default font's: same pixels as the
    // engine families they resolve to, and different captions from each other.
    EXPECT_EQ(song, print(std::nullopt, QStringLiteral("AR PL UMing CN")));
    EXPECT_EQ(byDefault, print(std::nullopt, QStringLiteral("Noto Sans CJK SC")));
    // Without this check the two equalities above would also pass if the caption ignored its font
    // or was not drawn at all.
    EXPECT_NE(song, byDefault);
    EXPECT_EQ(decode(song, ZXing::BarcodeFormat::Code128), "ORV-12345");
}

TEST_F(ElViewsTest, QRElementPrintsADecodableSymbol)
{
    auto qr = ElData::qr(0, 0, {Content(QStringLiteral("https://example.org/label?id=42"))});
    // The box is stored just as placed, 80 canvas pixels square, and has to come out as 160 dots.
    place(*qr, 40, 20, 160, 160, canvasMm1);
    ElQRCodeStyle* style = qr->styleAs<ElQRCodeStyle>();
    style->lineWidth = 4;

    const QImage image = printImage(page(400, 240, {qr}));
    EXPECT_EQ(decode(image, ZXing::BarcodeFormat::QRCode), "https://example.org/label?id=42");
}

TEST_F(ElViewsTest, RefusedBarcodeContentShowsThePlaceholderAndMarksItOnlyWhenEditing)
{
    auto barcode = ElData::barcode(0, 0, {Content(QStringLiteral("not digits"))});
    auto* style = barcode->styleAs<ElBarcodeStyle>();
    style->barcodeType = 16; // EAN-13 takes digits only.
    style->textPosition = 0;
    place(*barcode, 20, 20, 300, 100, 8);

    // The two contexts differ only in `isEditPage`, so a difference between the drawings comes
    // from that flag.
    RenderContext print;
    RenderContext canvas;
    canvas.isEditPage = true;
    // `prepare` leaves its verdict in the element's style, and both drawings below use this one
    // prepared element.
    ElWidget::prepare(*barcode, print);
    EXPECT_TRUE(style->invalidContent.value);

    const auto draw = [&](const RenderContext& context) {
        return test::drawOnWhite(340, 140, [&](QPainter& p) { ElWidget::paint(p, *barcode, context); });
    };
    const QImage printed = draw(print);
    const QImage edited = draw(canvas);
    // The placeholder is a Code 128 symbol reading "0000", although the element asks for EAN-13.
    EXPECT_EQ(decode(printed, ZXing::BarcodeFormat::Code128), "0000");
    // Below the centre of the box, off the mark's white cross.
    EXPECT_EQ(edited.pixel(20 + 150, 20 + 70), qRgb(0xFF, 0x52, 0x52));
    // The mark belongs to editing and must not reach the printed label.
    EXPECT_NE(printed.pixel(20 + 150, 20 + 70), qRgb(0xFF, 0x52, 0x52));
}

TEST_F(ElViewsTest, ElementBeyondItsPageContentsIsAWhiteBox)
{
    auto text = ElData::text(
            0, 0, {Content(QStringLiteral("a")), Content(QStringLiteral("b")), Content(QStringLiteral("c"))});
    place(*text, 10, 10, 60, 30, 8);
    text->content->setPageIndex(5);
    ASSERT_TRUE(ElWidget::isBeyondContents(*text));
    const QImage image = test::drawOnWhite(100, 60, [&](QPainter& p) {
        // On the white surface a white box would be invisible, so the area is blackened first.
        p.fillRect(QRect(0, 0, 100, 60), Qt::black);
        ElWidget::paint(p, *text, RenderContext{});
    });
    // The box covers pixels 10 to 69 across and 10 to 39 down. The two probes lie just inside
    // opposite corners, and (5, 5) outside must stay black.
    EXPECT_EQ(image.pixel(11, 11), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(68, 38), qRgb(255, 255, 255));
    EXPECT_TRUE(test::isDark(image, 5, 5));
}

TEST_F(ElViewsTest, MissingPictureShowsTheErrorAsset)
{
    auto image = ElData::image(0, 0, QStringLiteral("/nowhere/missing.png"));
    place(*image, 0, 0, 64, 64, 8);
    const QImage drawn =
            test::drawOnWhite(64, 64, [&](QPainter& p) { ElWidget::paint(p, *image, RenderContext{}); });
    // The asset's red mark sits in its lower right.
    const QRgb mark = drawn.pixel(48, 40);
    // White has full red as well, so the low green is what tells the mark from the background.
    EXPECT_GT(qRed(mark), 200);
    EXPECT_LT(qGreen(mark), 120);
}

TEST_F(ElViewsTest, PictureFileIsStretchedToTheBox)
{
    // The directory and its file are deleted when `dir` goes out of scope, so it has to outlive
    // the painting.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("black.png"));
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(path));
    auto image = ElData::image(0, 0, path);
    // A 4 × 4 picture in a 40 × 20 box is scaled by 10 across and 5 down. If it kept its
    // proportions it would be 20 × 20 and leave a probed corner white.
    place(*image, 8, 8, 40, 20, 8);
    const QImage drawn =
            test::drawOnWhite(64, 40, [&](QPainter& p) { ElWidget::paint(p, *image, RenderContext{}); });
    EXPECT_TRUE(test::isDark(drawn, 9, 9));
    EXPECT_TRUE(test::isDark(drawn, 46, 26));
    EXPECT_FALSE(test::isDark(drawn, 50, 30));
}

} // namespace
} // namespace orv
