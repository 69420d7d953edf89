/*
 * The tests turn a paint callback or an existing image into encoded bytes, then decode those bytes
 * to check size, format and pixels. Quality 100 gives PNG and keeps transparency, while the lower
 * values tried give JPEG on white. The default quality is shared by the whole process, so the test
 * that changes it also puts it back.
 */
#include "render/image_utils.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace orv {
namespace {

void paintBlackLeftHalf(QPainter& painter)
{
    painter.fillRect(QRectF(0, 0, 5, 10), Qt::black);
}

TEST(ImageUtilsTest, CaptureAtARatioGivesImagePixels)
{
    // At ratio 2 the 10 × 10 drawing becomes 20 × 20 pixels and its black half covers columns 0 to
    // 9, so column 9 is the last black one.
    const auto bytes = ImageUtils::createImageFromWidget(paintBlackLeftHalf, QSizeF(10, 10), 2.0, 100);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes->startsWith("\x89PNG"));
    const QImage image = QImage::fromData(*bytes);
    EXPECT_EQ(image.size(), QSize(20, 20));
    EXPECT_EQ(qGray(image.pixel(9, 10)), 0);
    // Outside the drawing the capture stays transparent.
    EXPECT_EQ(qAlpha(image.pixel(15, 10)), 0);
}

TEST(ImageUtilsTest, QualityBelow100GivesJpegOnWhite)
{
    // 99 is the highest whole quality below 100, so this pins the switch to JPEG at its edge.
    const auto bytes = ImageUtils::createImageFromWidget(paintBlackLeftHalf, QSizeF(10, 10), 1.0, 99);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes->startsWith("\xFF\xD8"));
    const QImage image = QImage::fromData(*bytes);
    // JPEG is lossy, so the white is checked with a margin and three pixels away from the black
    // edge.
    EXPECT_GT(qGray(image.pixel(8, 5)), 240);
}

TEST(ImageUtilsTest, TheDefaultQualityIsTheProcessWideOne)
{
    ASSERT_EQ(ImageUtils::captureQuality(), 100);
    ImageUtils::setCaptureQuality(50);
    const auto bytes = ImageUtils::createImageFromWidget(paintBlackLeftHalf, QSizeF(4, 4), 1.0);
    // The value is restored before the assertions, because a failing ASSERT leaves the test at
    // once and later tests would run with 50.
    ImageUtils::setCaptureQuality(100);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes->startsWith("\xFF\xD8"));
}

TEST(ImageUtilsTest, EmptyOrAbsurdSizesFailInsteadOfRendering)
{
    EXPECT_FALSE(ImageUtils::createImageFromWidget(paintBlackLeftHalf, QSizeF(0, 10), 1.0).ok());
    EXPECT_FALSE(ImageUtils::createImageFromWidget(paintBlackLeftHalf, QSizeF(1e6, 1e6), 1.0).ok());
    EXPECT_FALSE(ImageUtils::createImageFromWidget(paintBlackLeftHalf, QSizeF(10, 10), 0.0).ok());
    // This call reports failure through an empty optional instead of a status.
    EXPECT_FALSE(ImageUtils::getBitmapFromContext(paintBlackLeftHalf, QSizeF(-1, 3)).has_value());
}

TEST(ImageUtilsTest, CropTakesTheRectangle)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixel(12, 3, qRgb(0, 0, 0));
    // The crop starts at (10, 2), so the black pixel at (12, 3) lands on (2, 1).
    const auto bytes = ImageUtils::cropImage(image, 10, 2, 6, 4);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes->startsWith("\x89PNG"));
    const QImage crop = QImage::fromData(*bytes);
    EXPECT_EQ(crop.size(), QSize(6, 4));
    EXPECT_EQ(qGray(crop.pixel(2, 1)), 0);
    EXPECT_EQ(qGray(crop.pixel(0, 0)), 255);
    EXPECT_FALSE(ImageUtils::cropImage(image, 0, 0, 0, 5).ok());
}

} // namespace
} // namespace orv
