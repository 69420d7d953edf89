#include "base/style_utils.h"

#include "base/string_utils.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(StyleUtilsTest, DefaultTextFollowsTheLanguage)
{
    const QString before = StyleUtils::language();
    StyleUtils::setLanguage(QStringLiteral("zh_CN"));
    EXPECT_EQ(StyleUtils::getCustomDefaultText(), QStringLiteral("双击输入内容"));
    StyleUtils::setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(StyleUtils::getCustomDefaultText(), QStringLiteral("双击输入内容"));
    StyleUtils::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(StyleUtils::getCustomDefaultText(), QStringLiteral("DoubleClickInput"));
    StyleUtils::setLanguage(before);
}

TEST(StringUtilsTest, IsNotEmpty)
{
    EXPECT_FALSE(StringUtils::isNotEmpty(QString()));
    EXPECT_FALSE(StringUtils::isNotEmpty(QStringLiteral("")));
    EXPECT_FALSE(StringUtils::isNotEmpty(std::optional<QString>()));
    EXPECT_TRUE(StringUtils::isNotEmpty(QStringLiteral(" ")));
    EXPECT_TRUE(StringUtils::isNotEmpty(std::optional<QString>(QStringLiteral("a"))));
}

} // namespace
} // namespace orv
