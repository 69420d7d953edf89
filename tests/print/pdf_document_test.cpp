#include "print/pdf_document.h"

#include "print_fixture.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace orv {
namespace {

// A page of one point per image pixel. Drawn at four times that or more, poppler copies image pixels
// without smoothing them, so each pixel becomes a block of 4 × 4 exact pixels.
constexpr int kBlock = 4;
constexpr double kDpi = 72.0 * kBlock;

PdfPageInfo pageOf(const QImage& image)
{
    PdfPageInfo page;
    page.size = QSizeF(image.width(), image.height());
    page.imageSize = page.size;
    page.image = image;
    return page;
}

// The colour a pixel has on paper: transparency over white.
QRgb onPaper(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    const auto mix = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)));
}

int differingPixels(const QImage& expected, const QImage& read)
{
    if (read.size() != expected.size() * kBlock)
        return -1;
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            differing += onPaper(expected.pixel(x, y))
                                         != ((read.pixel(x * kBlock + kBlock / 2, y * kBlock + kBlock / 2)
                                              & 0xFFFFFFu)
                                             | 0xFF000000u)
                                 ? 1
                                 : 0;
    }
    return differing;
}

QImage blackAndWhite(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((x * 7 + y * 3) % 5 < 2)
                image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return image;
}

QImage greys(int width, int height)
{
    QImage image = blackAndWhite(width, height);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, height / 2, qRgb(x * 5 % 256, x * 5 % 256, x * 5 % 256));
    return image;
}

QImage colours(int width, int height, QPoint at)
{
    QImage image = greys(width, height);
    image.setPixel(at, qRgb(200, 30, 90));
    return image;
}

QImage translucent(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, 1, qRgba(0, 0, 0, x % 2 == 0 ? 255 : 0));
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    return image;
}

// Greys in the pattern a, b, b, c, d, d, ...: the worst case of run-length coding, whose output is a third
// larger than its input.
QImage singlesBetweenPairs(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int group = (y * width + x) / 3;
            const int value = (x + y * width) % 3 == 0 ? (group * 2) % 251 : (group * 2 + 1) % 251;
            image.setPixel(x, y, qRgb(value, value, value));
        }
    }
    return image;
}

TEST(PdfDocumentTest, EveryKindOfRowReadsBackPixelForPixel)
{
    // Widths off a whole byte check the padding of one-bit rows.
    const struct
    {
        const char* name;
        QImage image;
    } cases[] = {
            {"black and white", blackAndWhite(61, 23)},
            {"black and white, whole bytes", blackAndWhite(64, 8)},
            {"greys", greys(53, 19)},
            {"greys that run-length coding makes larger", singlesBetweenPairs(300, 40)},
            {"colour in the last pixel", colours(37, 11, {36, 10})},
            {"colour early in a line", colours(37, 11, {3, 4})},
            {"transparent parts", translucent(29, 5)},
            {"all white",
             [] {
                 QImage white(17, 3, QImage::Format_RGB32);
                 white.fill(Qt::white);
                 return white;
             }()},
    };

    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        PdfDocument document;
        ASSERT_TRUE(document.addPage(pageOf(row.image)));
        const test::PdfReadBack read = test::readPdf(document.save(), kDpi);
        ASSERT_EQ(read.pages, 1);
        EXPECT_EQ(differingPixels(row.image, read.images[0]), 0);
    }
}

TEST(PdfDocumentTest, ManyPagesKeepTheirOrderAndSharedImages)
{
    // More pages than are ever encoded at once, each with a black column at its own place; every third page
    // repeats the image of the page before, as the cached row of copies does.
    constexpr int kPages = 60;
    PdfDocument document;
    std::vector<int> columns;
    QImage image;
    for (int i = 0; i < kPages; ++i) {
        if (i % 3 != 2) {
            image = QImage(kPages, 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).fillRect(i, 0, 1, 4, Qt::black);
        }
        columns.push_back(i % 3 != 2 ? i : columns.back());
        ASSERT_TRUE(document.addPage(pageOf(image)));
        EXPECT_EQ(document.pageCount(), i + 1);
    }
    const QByteArray bytes = document.save();
    EXPECT_EQ(document.save(), bytes);
    EXPECT_FALSE(document.addPage(pageOf(image)));
    EXPECT_EQ(bytes.count("/Subtype /Image"), kPages - kPages / 3);
    const test::PdfReadBack read = test::readPdf(bytes, kDpi);
    ASSERT_EQ(read.pages, kPages);
    for (int i = 0; i < kPages; ++i) {
        SCOPED_TRACE(i);
        const QImage& page = read.images[static_cast<std::size_t>(i)];
        for (int x = 0; x < kPages; ++x)
            ASSERT_EQ(qGray(page.pixel(x * kBlock + kBlock / 2, 2 * kBlock)) < 128,
                      x == columns[static_cast<std::size_t>(i)])
                    << "x " << x;
    }
}

TEST(PdfDocumentTest, DroppedUnsavedDocumentWaitsForNothingItOwns)
{
    // A run that stops drops its partly filled section while rows are still being encoded.
    for (int round = 0; round < 20; ++round) {
        PdfDocument document;
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(document.addPage(pageOf(greys(400, 240))));
    }
    SUCCEED();
}

} // namespace
} // namespace orv
