#include "base/style_utils.h"

#include "base/string_utils.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(StyleUtilsTest, DefaultTextFollowsTheLanguage)
{
    // The rule: Chinese for every language setting that starts with "zh", English for any other.
    struct Case
    {
        const char* language;
        bool chinese;
    };

    const Case cases[] = {
            {"zh_CN", true},
            {"zh", true},
            {"zh_TW", true},
            {"zh-Hant", true},
            {"en", false},
            {"en_US", false},
            {"", false},
            {"z", false},
            {"ZH_CN", false},
            {"fr_zh", false},
    };
    const QString before = StyleUtils::language();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        StyleUtils::setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(StyleUtils::getCustomDefaultText(),
                  c.chinese ? QStringLiteral("双击输入内容") : QStringLiteral("DoubleClickInput"));
    }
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
