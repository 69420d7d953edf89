#pragma once

#include "model/template_set.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

/// Live elements laid out in dots, as printing draws them, and real text measures.
class PrintFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

/// A set named "Box" of `widthMm` × `heightMm` whose one page holds a Code 128 symbol showing one code per
/// data page (`codes`, one data page each).
[[nodiscard]] std::shared_ptr<TemplateSet>
barcodeSet(int widthMm, int heightMm, const QStringList& codes, int columns = 1, int gapDots = 0);

/// A set of one data page whose Code 128 symbol shows a serial number starting at "0001".
[[nodiscard]] std::shared_ptr<TemplateSet> serialSet(int widthMm, int heightMm, int columns = 1);

/// A PDF read back with poppler.
struct PdfReadBack
{
    int pages = 0;
    /// Size of each page in points.
    std::vector<QSizeF> sizes;
    /// Each page drawn at `dpi`.
    std::vector<QImage> images;
};

[[nodiscard]] PdfReadBack readPdf(const QByteArray& bytes, double dpi = 406.4);

/// The Code 128 symbols zxing-cpp finds in an image cut into `columns` strips of equal width, left to right.
[[nodiscard]] std::vector<std::string> decodeCode128(const QImage& image, int columns = 1);

/// True when a dark pixel lies within `radius` pixels of (x, y).
[[nodiscard]] bool darkNear(const QImage& image, int x, int y, int radius);

} // namespace orv::test
