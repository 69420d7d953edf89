/*
 * Checks how a length in pixels and its size in millimetres set the pixels per millimetre and, in
 * `TemplateUtils`, the ratio from display to print. The values are static and stay from one call
 * to the next, which the test of ignored input relies on.
 */
#include "base/screen_utils.h"

#include "base/template_utils_display.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ScreenUtilsTest, Init1MMSetsPixelsPerMillimetreAndTheDisplayToPrintRatio)
{
    struct Case
    {
        const char* name;
        double length;
        int millimetres;
        double mm1;
        double ratio;
    };

    // The ratio is 8 divided by the pixels per millimetre: 200 pixels over 50 mm give 4, and 8 / 4
    // = 2.
    const Case cases[] = {
            {"one pixel per dot", 80.0, 10, 8.0, 1.0},
            {"window 1000 high: (1000 - 187) / 330", 813.0, 330, 813.0 / 330.0, 8.0 / (813.0 / 330.0)},
            {"four pixels per millimetre", 200.0, 50, 4.0, 2.0},
            {"large screen", 1600.0, 100, 16.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenUtils::init1MM(c.length, c.millimetres);
        EXPECT_DOUBLE_EQ(ScreenUtils::mm1(), c.mm1);
        EXPECT_TRUE(TemplateUtils::hasDisplay2PrintRatio());
        EXPECT_DOUBLE_EQ(TemplateUtils::display2PrintRatio(), c.ratio);
    }
}

TEST(ScreenUtilsTest, Init1MMIgnoresAZeroDivisorOrLength)
{
    // Sets known values first, 80 / 10 = 8 and 8 / 8 = 1, so the two calls with a zero must leave
    // exactly these behind.
    ScreenUtils::init1MM(80.0, 10);
    ScreenUtils::init1MM(100.0, 0);
    ScreenUtils::init1MM(0.0, 10);
    EXPECT_DOUBLE_EQ(ScreenUtils::mm1(), 8.0);
    EXPECT_DOUBLE_EQ(TemplateUtils::display2PrintRatio(), 1.0);
}

TEST(ScreenUtilsTest, InitTakesTheDevicePixelRatio)
{
    ScreenUtils::init(2.0);
    EXPECT_DOUBLE_EQ(ScreenUtils::devicePixelRatio(), 2.0);
    // `px1` is the inverse of the device pixel ratio: 1 / 2.0 = 0.5.
    EXPECT_DOUBLE_EQ(ScreenUtils::px1(), 0.5);
    ScreenUtils::init();
    EXPECT_DOUBLE_EQ(ScreenUtils::devicePixelRatio(), 1.0) << "the offscreen screen has ratio 1";
    EXPECT_DOUBLE_EQ(ScreenUtils::px1(), 1.0);
}

} // namespace
} // namespace orv
