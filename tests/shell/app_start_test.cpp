#include "shell/app_start.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(AppStartTest, ShowsTheTitledWindowAndEndsWhenItCloses)
{
    QMainWindow window;
    HostContext host{qApp, &window, {QStringLiteral("--ignored")}};
    bool shownWithTitle = false;
    QTimer::singleShot(0, &window, [&] {
        shownWithTitle = window.isVisible() && window.windowTitle() == u"Orvelle";
        window.close();
    });
    EXPECT_EQ(startApp(host), 0);
    EXPECT_TRUE(shownWithTitle);
    EXPECT_NE(window.centralWidget(), nullptr);
    EXPECT_NEAR(window.width(), window.height() * 1.5, 2.0);
}

TEST(AppStartTest, RefusesAMissingWindow)
{
    HostContext host{qApp, nullptr, {}};
    EXPECT_EQ(startApp(host), 1);
}

} // namespace
} // namespace orv
