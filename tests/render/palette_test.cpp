#include "render/palette.h"

#include "model/el_background_style.h"
#include "model/el_data.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

/// The canvas page of one background frame without a picture, drawn on black.
QImage canvasWithBackground(int storedShape, std::optional<int> pageShape)
{
    const QSizeF size(100, 100);
    const auto background = ElData::background(size, size, storedShape, 0, 0);
    RenderContext context;
    context.isEditPage = true;
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    Palette::canvasPage(size, {background}, context, nullptr, pageShape).paint(painter);
    painter.end();
    return image;
}

TEST(PaletteTest, CanvasBackgroundsDrawThePagesCurrentOutline)
{
    const struct
    {
        const char* name;
        int stored;
        std::optional<int> page;
        bool cornerWhite;
    } cases[] = {
            // The rounded rectangle's radius of 5 leaves (8, 8) inside; a circle or ellipse leaves it out.
            {"no page outline keeps the frame's", 0, std::nullopt, true},
            {"page circle over a stored rectangle", 0, 1, false},
            {"page ellipse", 0, 2, false},
            {"page rectangle over a stored circle", 1, 0, true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = canvasWithBackground(c.stored, c.page);
        EXPECT_EQ(qGray(image.pixel(8, 8)) > 128, c.cornerWhite);
        EXPECT_GT(qGray(image.pixel(50, 50)), 128) << "the label itself is white";
    }
}

} // namespace
} // namespace orv::test
