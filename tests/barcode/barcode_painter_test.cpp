/*
 * Paints barcodes into white or black QImages and judges the pixels: by comparing two painting
 * routes, by decoding the picture again, or by probing single points. paintOffscreen() calls
 * paintBarcode() on an image directly, while paintWidget() sends the same values through a
 * BarcodeWidget, and both start from blank() so that their results can be compared with ==. gray()
 * turns a painted image into the decoder's input. Other tests look at the values themselves: what
 * build() puts in place of refused content, and when a render object reports a change. The
 * encoding failure test also swaps global log settings and has to put them back.
 */
#include "barcode/barcode_painter.h"

#include "barcode/barcode_1d.h"
#include "barcode/barcode_qr.h"
#include "barcode/barcode_raster.h"
#include "barcode/barcode_widget.h"
#include "barcode/render_barcode.h"
#include "base/log.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace orv {
namespace {

// Stands for a side without a limit in the constraints given to computeSize().
constexpr double kInf = std::numeric_limits<double>::infinity();

// The fill is needed because a new QImage has undefined pixels, which would make comparisons
// between two images random.
QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// What printing does: paint into an image at one pixel per dot.
QImage paintOffscreen(const BarcodeWidgetValues& values, QSize size)
{
    QImage image = blank(size);
    QPainter painter(&image);
    paintBarcode(painter, values, QPointF(0, 0), QSizeF(size));
    return image;
}

// Leaves DrawWindowBackground out of the render flags, so the widget's own background is not
// filled in and the white of blank() stays, as it does in paintOffscreen(). With Qt's default
// flags the palette colour could make the images differ.
QImage paintWidget(const BarcodeWidgetValues& values, QSize size)
{
    BarcodeWidget widget(values);
    widget.resize(size);
    QImage image = blank(size);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Copies the image into the middle of a larger white one, since decoders need a light margin
// around a symbol. With an 84 × 84 image and a quiet zone of 16 the result is 116 wide, and pixel
// (0, 0) lands at index 16 × 116 + 16 = 1872.
test::GrayImage gray(const QImage& image, int quietZone)
{
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    test::GrayImage out;
    out.width = g.width() + 2 * quietZone;
    out.height = g.height() + 2 * quietZone;
    out.pixels.assign(static_cast<std::size_t>(out.width * out.height), 255);
    // Each row is fetched through constScanLine() because QImage pads rows to a multiple of four
    // bytes, so the source cannot be copied as one block.
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            out.pixels[static_cast<std::size_t>((y + quietZone) * out.width + x + quietZone)] =
                    g.constScanLine(y)[x];
    return out;
}

// The size is set in pixels, not points, so the caption does not depend on the resolution of the
// device it is painted on.
QFont caption(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// With no limit the size is 200 × 100. One limited side fixes the other at a ratio of 2:1, so a
// height of 50 gives a width of 100 and a width of 300 gives a height of 150. Two limited sides
// are taken as they are, even at another ratio such as 120 × 80.
TEST(RenderBarcodeTest, SizeFromConstraints)
{
    struct Case
    {
        QSizeF constraints;
        QSizeF expected;
    };

    const Case cases[] = {
            {{kInf, kInf}, {200, 100}},
            {{kInf, 50}, {100, 50}},
            {{300, kInf}, {300, 150}},
            {{120, 80}, {120, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderBarcode::computeSize(c.constraints), c.expected);
}

// Equality alone would also hold if both routes painted nothing, hence the second check against a
// blank image.
TEST(BarcodePainterTest, WidgetAndImagePaintTheSamePixels)
{
    struct Case
    {
        const char* name;
        BarcodeWidgetValues values;
        QSize size;
    };

    // The modules of 1.7 and 3.5 put bar edges between pixels, where a difference in rounding or
    // antialiasing between the two routes would show.
    const Case cases[] = {
            {"Code 128 with caption below",
             BarcodeWidgetValues::fromBytes(
                     1, Barcode::code128(), "ORV-0042", false, 2, false, caption(14), 4, 2, 0),
             {240, 90}},
            {"EAN-13 with caption above, fractional module",
             BarcodeWidgetValues::fromBytes(
                     0, Barcode::ean13(), "400638133393", false, 1.7, false, caption(12), 3, 1, 3),
             {200, 80}},
            {"QR",
             BarcodeWidgetValues::matrix(Barcode::qrCode(), "https://example.com", 100, false, 4, false, 100),
             {100, 100}},
            {"Data Matrix, fractional module",
             BarcodeWidgetValues::matrix(Barcode::dataMatrix(), "ABC123", 55, false, 3.5, false, 55),
             {55, 55}},
            {"placeholder with error mark",
             BarcodeWidgetValues::fromBytes(
                     1, Barcode::code128(), "bad", true, 2, true, caption(14), 4, 2, 0),
             {160, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage offscreen = paintOffscreen(c.values, c.size);
        EXPECT_EQ(paintWidget(c.values, c.size), offscreen);
        EXPECT_NE(offscreen, blank(c.size)); // something was drawn
    }
}

// Sizes the box with getBarSize() for the chosen module, paints into an image of just that size
// and reads the text back.
TEST(BarcodePainterTest, PaintedSymbolsDecode)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<Barcode> barcode;
        QString text;
        double module;
        const char* format;
    };

    const Case cases[] = {
            {"QR",
             Barcode::qrCode(BarcodeQRCorrectionLevel::Medium),
             QStringLiteral("Orvelle label 0042"),
             4,
             "QRCode"},
            {"Data Matrix", Barcode::dataMatrix(), QStringLiteral("Lot 2024-06 / 1234567"), 4, "DataMatrix"},
            {"Aztec", Barcode::aztec(), QStringLiteral("Aztec painted at one pixel per dot"), 4, "Aztec"},
            {"PDF417",
             Barcode::pdf417(3, 2, Pdf417SecurityLevel::Level2),
             QStringLiteral("PDF417 painted"),
             2,
             "PDF417"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // getBarSize() is called through Barcode2D, so the shared pointer's base type is not
        // enough. A failed cast ends the whole test here, before the null pointer is used.
        const auto* symbology = dynamic_cast<const Barcode2D*>(c.barcode.get());
        ASSERT_NE(symbology, nullptr);
        const QSizeF box = symbology->getBarSize(c.text.toUtf8(), c.module);
        const auto values = BarcodeWidgetValues::matrix(
                c.barcode, c.text, box.height(), false, c.module, false, box.width());
        const QImage image = paintOffscreen(values, box.toSize());
        // The box holds no margin of its own to rely on, so 16 pixels are added: 4 modules at a
        // module of 4, which is the quiet zone QR asks for, and 8 modules for PDF417 at a module
        // of 2.
        const auto decoded = test::decode(gray(image, 16), c.format);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(QString::fromStdString(decoded->text), c.text);
    }
}

TEST(BarcodePainterTest, ErrorMark)
{
    // 100 × 40: r = (40 / 2 − 1) / 1.5 ≈ 12.67 around (50, 20).
    const RenderBarcode render(BarcodePainter{});
    QImage image(100, 40, QImage::Format_ARGB32);
    // On black, the white rim and the untouched area beyond it can be told apart; on white they
    // would look the same.
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        render.paintError(painter, QPointF(0, 0), QSizeF(100, 40));
    }
    // Both red probes lie 9 pixels from the centre, one above and one to the right, inside the
    // radius of 12.67 and between the arms of the diagonal cross.
    EXPECT_EQ(image.pixel(50, 11), 0xFFFF5252u); // inside the red disc, off the cross
    EXPECT_EQ(image.pixel(50 + 9, 20), 0xFFFF5252u);
    // The disc's green is 0x52 and white's is 0xFF, so a value above 0x90 means that white covers
    // more than about a third of the pixel. An exact colour would depend on the antialiasing.
    EXPECT_GT(qGreen(image.pixel(54, 24)), 0x90); // on an antialiased white diagonal
    EXPECT_EQ(image.pixel(50, 3), 0xFF000000u);   // beyond the white rim
    EXPECT_EQ(image.pixel(5, 20), 0xFF000000u);
}

// Refused content makes build() return a painter with another symbology and the text "0000": CODE
// 128 in place of the linear barcode, QR in place of the 2D one. The bytes are dropped, while the
// error mark, line width and text position carry over from the original values.
TEST(BarcodePainterTest, PlaceholderForRefusedContent)
{
    struct Case
    {
        const char* name;
        BarcodeWidgetValues values;
        const char* placeholderName;
        bool mark;
    };

    const Case cases[] = {
            {"linear on the editing page",
             BarcodeWidgetValues::fromBytes(1, Barcode::ean13(), "12", true, 2, true, caption(12), 4, 2, 0),
             "CODE 128",
             true},
            {"2D",
             BarcodeWidgetValues::matrix(
                     Barcode::dataMatrix(), QStringLiteral("\u6F22"), 84, true, 4, true, 84),
             "QR-Code",
             true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarcodePainter painter = c.values.build();
        EXPECT_EQ(painter.barcode->name(), QLatin1String(c.placeholderName));
        EXPECT_EQ(painter.text, QStringLiteral("0000"));
        EXPECT_FALSE(painter.bytes.has_value());
        EXPECT_EQ(painter.error, c.mark);
        EXPECT_EQ(painter.lineWidth, c.values.painter.lineWidth);
        EXPECT_EQ(painter.textPosition, c.values.painter.textPosition);
    }
    // The 2D placeholder is a version 1 QR in the element's box.
    const BarcodePainter placeholder = cases[1].values.build();
    // A version 1 symbol has 21 modules a side, so a module of 4 gives 21 × 4 = 84, the width and
    // height the element was created with.
    const auto* qr = dynamic_cast<const BarcodeQR*>(placeholder.barcode.get());
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->getBarSize("0000", 4), QSizeF(84, 84));
}

// The linear case differs from the one in the placeholder test only in its fourth argument, false
// instead of true. That is enough for build() to return no barcode and for painting to leave the
// image white, without the error mark.
TEST(BarcodePainterTest, RefusedContentDrawsNothingOffTheEditingPage)
{
    // A placeholder on paper would scan as "0000"; outside the editing page nothing is drawn.
    const BarcodeWidgetValues cases[] = {
            BarcodeWidgetValues::fromBytes(1, Barcode::ean13(), "12", false, 2, true, caption(12), 4, 2, 0),
            BarcodeWidgetValues::matrix(
                    Barcode::dataMatrix(), QStringLiteral("\u0141odz"), 84, false, 4, true, 84),
    };
    for (const BarcodeWidgetValues& values : cases) {
        EXPECT_EQ(values.build().barcode, nullptr);
        EXPECT_EQ(paintOffscreen(values, QSize(200, 100)), blank(QSize(200, 100)));
    }
}

// An alignment of 7 has to paint like 1. The comparison with 0 shows that alignment does move the
// caption at this size; without it the first check could pass for a caption that ignores
// alignment.
TEST(BarcodePainterTest, CaptionAlignmentOutsideTheKnownValuesIsCentred)
{
    auto centred = BarcodeWidgetValues::fromBytes(
            1, Barcode::code128(), "AB12", false, 2, false, caption(14), 4, 2, 0);
    auto seven = centred;
    seven.painter.textAlign = 7;
    auto left = centred;
    left.painter.textAlign = 0;
    const QSize size(200, 80);
    EXPECT_EQ(paintOffscreen(seven, size), paintOffscreen(centred, size));
    EXPECT_NE(paintOffscreen(left, size), paintOffscreen(centred, size));
}

TEST(BarcodePainterTest, LongCaptionIsOneLineAtTheBoxWidth)
{
    // A caption far wider than its bars: drawn centred as one unbroken line it would spill past the box.
    for (const int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        const auto values = BarcodeWidgetValues::fromBytes(
                align, Barcode::code128(), "ABCDEFGHIJKL", false, 1, false, caption(40), 2, 2, 0);
        const auto& linear = static_cast<const Barcode1D&>(*values.painter.barcode);
        const double width = linear.getWidth(QStringLiteral("ABCDEFGHIJKL"), true, 1, 40);
        const QSize size(400, 120);
        QImage image = blank(size);
        {
            // The box starts at x = 100 in a 400 pixel wide image, which leaves room on both sides
            // for an overflowing caption to be seen.
            QPainter painter(&image);
            paintBarcode(painter, values, QPointF(100, 0), QSizeF(width, 120));
        }
        int inside = 0;
        int outside = 0;
        // Scans the bottom 40 rows, as many as the caption's pixel size. The box width is rounded
        // up, so a last column that is only partly covered still counts as inside: a width of
        // 150.5 would take in x = 100 to 250.
        for (int y = 120 - 40; y < 120; ++y)
            for (int x = 0; x < size.width(); ++x) {
                const bool dark = qGray(image.pixel(x, y)) < 128;
                const bool in = x >= 100 && x < 100 + std::ceil(width);
                (in ? inside : outside) += dark ? 1 : 0;
            }
        // Proves that the band holds something dark, so that zero pixels outside is not merely the
        // result of a missing caption.
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}

// updateRenderObject() returns whether anything changed and stores the new values in the render
// object, so each step is compared with the one before it. The last step expects a change although
// the new barcode comes from the same factory call, code128(), as the old one.
TEST(BarcodePainterTest, UpdateRepaintsOnlyOnChange)
{
    const auto values = BarcodeWidgetValues::fromBytes(
            1, Barcode::code128(), "AB", false, 2, false, caption(12), 4, 1, 5);
    RenderBarcode render = values.painter.createRenderObject();
    EXPECT_FALSE(values.painter.updateRenderObject(render));
    BarcodePainter changed = values.painter;
    changed.textTopPadding = 6;
    EXPECT_TRUE(changed.updateRenderObject(render));
    EXPECT_EQ(render.values().textTopPadding, 6);
    BarcodePainter otherSymbology = changed;
    otherSymbology.barcode = Barcode::code128();
    EXPECT_TRUE(otherSymbology.updateRenderObject(render));
}

// The build flag and the log sink are global, so both are put back before the ASSERT, which could
// leave the test early. The sink also holds a reference to the local list and must not outlive it.
// The image is painted once and exactly one line is expected.
TEST(BarcodePainterTest, EncodingFailureDrawsNothingAndIsReported)
{
    QStringList lines;
    const bool product = isProductBuild();
    setProductBuild(false);
    setLogSink([&lines](const QString& line) { lines.append(line); });
    // 20 bytes do not fit QR version 1 at level high.
    const auto values = BarcodeWidgetValues::matrix(Barcode::qrCode(BarcodeQRCorrectionLevel::High, 1),
                                                    QStringLiteral("twenty characters!!!"),
                                                    84,
                                                    true,
                                                    4,
                                                    false,
                                                    84);
    const QSize size(84, 84);
    EXPECT_EQ(paintOffscreen(values, size), blank(size));
    setLogSink({});
    setProductBuild(product);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QLatin1String("Barcode Widget"))) << lines.front().toStdString();
}

} // namespace
} // namespace orv
