/*
 * Checks how the window size, the pixel ratio and the millimetre unit are worked out from the
 * display. A FakeScreen is installed in ScreenMetrics, and AutoSizeUtil::initWindow then reads it,
 * so installing must come before initializing. GlobalConfig and AutoSizeUtil answer from that
 * static state.
 */
#include "base/screen_utils.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/global_config.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class ScreenScalingTest : public ::testing::Test
{
protected:
    // The display and the values read from it are static, so without this one test's fake display
    // would carry over into the next.
    void TearDown() override
    {
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
    }
};

TEST_F(ScreenScalingTest, TheWindowSizeFollowsTheDisplayHeight)
{
    struct Case
    {
        double height;
        QSize window;
    };

    // Width 1.5 × 0.72h + 0.5 and height 0.72h + 0.5, each cut to a whole pixel.
    const Case cases[] = {{1080, {1166, 778}}, {1440, {1555, 1037}}, {900, {972, 648}}};
    // For 1440 the height is 1036.8 + 0.5, cut to 1037, and the width 1555.2 + 0.5, cut to 1555.
    // The width is taken from the uncut height: 1.5 × 1037 + 0.5 would give 1556.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(GlobalConfig::windowSizeFor(c.height), c.window);
    }
}

// The pages are not scaled down on a low display: the window keeps the size it has on a 1080-high one, as
// far as the room the desktop's panels leave allows, instead of shrinking with the display.
TEST_F(ScreenScalingTest, ALowDisplayGetsTheWindowOfA1080DisplayWithinItsRoom)
{
    struct Case
    {
        const char* name;
        QSizeF display;
        QSizeF available;
        QSize window;
    };

    // Width and height are limited separately: with 740 free, 1166 x 778 becomes 1166 x 740 and
    // loses its ratio. An empty available size makes the whole display the limit.
    const Case cases[] = {
            {"1366 x 768 laptop with a panel", {1366, 768}, {1366, 740}, {1166, 740}},
            {"1366 x 768 without panels", {1366, 768}, {}, {1166, 768}},
            {"1024 x 768", {1024, 768}, {}, {1024, 768}},
            {"1440 x 900", {1440, 900}, {1440, 870}, {1166, 778}},
            {"1920 x 1080", {1920, 1080}, {1920, 1040}, {1166, 778}},
            {"2560 x 1440", {2560, 1440}, {}, {1555, 1037}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(c.display, 1.0, c.available));
        AutoSizeUtil::initWindow();
        EXPECT_EQ(GlobalConfig::windowSize(), c.window);
        EXPECT_EQ(GlobalConfig::pageDialogSize(), c.window);
    }
}

TEST_F(ScreenScalingTest, BeforeTheDisplayIsReadTheWindowRatioAndA1080DisplayCount)
{
    ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(2560, 1440), 2.0));
    // Until initWindow runs, the ratio is the screen's own 2.0. Afterwards it is scaled by 1440 /
    // 1080 to about 2.67, while the window size follows the height of 1440 alone.
    EXPECT_EQ(AutoSizeUtil::getDevicePixelRatio(), 2.0);
    EXPECT_EQ(GlobalConfig::windowSize(), QSize(1166, 778));
    AutoSizeUtil::initWindow();
    EXPECT_DOUBLE_EQ(AutoSizeUtil::getDevicePixelRatio(), 1440 * 2.0 / 1080);
    EXPECT_EQ(GlobalConfig::windowSize(), QSize(1555, 1037));
    EXPECT_EQ(GlobalConfig::pageDialogSize(), GlobalConfig::windowSize());

    ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(2560, 1440), 1.0));
    AutoSizeUtil::initWindow();
    EXPECT_NEAR(AutoSizeUtil::getDevicePixelRatio(), 1.3333, 1e-4);
    // Sizes are divided by the ratio: 1440 / 1.3333 is 1080 and 720 / 1.3333 is 540.
    EXPECT_EQ(AutoSizeUtil::getSize(QSizeF(1440, 720)), QSizeF(1080, 540));
}

TEST_F(ScreenScalingTest, TheWindowUnitFillsTheFreeHeightWith330Millimetres)
{
    ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
    AutoSizeUtil::initWindow();
    AutoSizeUtil::initializeScreenUnit(1000);
    // For a height of 1000 this is 813 / 330, about 2.46 per millimetre.
    EXPECT_NEAR(ScreenUtils::mm1(), (1000.0 - 187) / 330, 1e-9);
    // TearDown does not touch the unit kept in ScreenUtils, so it is set again here for the tests
    // that follow.
    ScreenUtils::init1MM(8, 1);
}

} // namespace
} // namespace orv
