#include "kit/raised_button.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orv::kit {
namespace {

TEST(RaisedButtonTest, ElevationDefaultsToTwo)
{
    RaisedButton button(QStringLiteral("OK"));
    EXPECT_EQ(button.elevation(), 2.0);
    button.setElevation(0.3);
    EXPECT_EQ(button.elevation(), 0.3);
    button.setElevation(std::nullopt);
    EXPECT_EQ(button.elevation(), 2.0);
}

// What a user sees: the face in the fill colour, the caption in the text colour, a shadow under the face.
TEST(RaisedButtonTest, PaintsItsFaceCaptionAndShadow)
{
    const QColor fill = QColor::fromRgba(0xFF397CE8);
    RaisedButton button(QStringLiteral("Create"));
    button.setFillColor(fill);
    button.setTextColor(Qt::white);
    button.setElevation(4);
    button.resize(120, 40);
    const QImage image = button.grab().toImage();
    // Face: 40 high less the 4 of the shadow; the caption sits in the middle.
    EXPECT_EQ(image.pixelColor(8, 18), fill);
    int light = 0;
    for (int y = 8; y < 28; ++y)
        for (int x = 0; x < image.width(); ++x)
            light += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    EXPECT_GT(light, 10);
    // Below the face the shadow darkens what is behind the button.
    const QColor behind = button.palette().color(QPalette::Window);
    EXPECT_LT(image.pixelColor(60, 38).lightness(), behind.lightness());
}

// Pressing raises the button to twice its elevation and darkens it, not at once but over 200 ms.
TEST(RaisedButtonTest, PressAnimatesElevationAndColour)
{
    const QColor fill = QColor::fromRgba(0xFF397CE8);
    RaisedButton button(QStringLiteral("Create"));
    button.setFillColor(fill);
    button.resize(button.sizeHint());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.shownElevation(), 2.0);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.shownElevation(), 2.0) << "the change animates instead of jumping";
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.shownElevation() == 4.0; }, 2000))
            << button.shownElevation();
    EXPECT_TRUE(
            QTest::qWaitFor([&] { return button.shownFillColor().rgba() == fill.darker(115).rgba(); }, 2000))
            << button.shownFillColor().name().toStdString();

    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.shownElevation() == 2.0; }, 2000))
            << button.shownElevation();
}

} // namespace
} // namespace orv::kit
