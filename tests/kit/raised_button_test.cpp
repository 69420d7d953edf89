#include "kit/raised_button.h"

#include <QSignalSpy>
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

TEST(RaisedButtonTest, ClickRunsThePressHandler)
{
    RaisedButton button(QStringLiteral("Create"));
    button.setFillColor(QColor::fromRgba(0xFF397CE8));
    button.setTextColor(Qt::white);
    button.resize(button.sizeHint());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
} // namespace orv::kit
