#pragma once

#include "base/screen_utils.h"
#include "render/render_text_measurer.h"

#include <gtest/gtest.h>

namespace orv::test {

/// Real text measures, and a canvas scale that is not one pixel per dot, so that tests notice output that
/// follows the canvas instead of the dots.
class RenderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderTextMeasurer::install();
        ScreenUtils::init1MM(canvasMm1, 1);
    }

    void TearDown() override { ScreenUtils::init1MM(8, 1); }

    double canvasMm1 = 4;
};

} // namespace orv::test
