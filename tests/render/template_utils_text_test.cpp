#include "render/template_utils_text.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(TemplateUtilsTextTest, Probe)
{
    std::cout << TemplateUtils::calculateTextWidth("DoubleClickInput", 2.5) << " "
              << TemplateUtils::getTextWidth("DoubleClickInput", 2.5) << std::endl;
}

} // namespace
} // namespace orv
