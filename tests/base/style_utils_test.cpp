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
                  c.chinese ? QStringLiteral("双击输入内容") : QStringLiteral("Double-click to type"));
        EXPECT_TRUE(StyleUtils::isInputPlaceholder(StyleUtils::getCustomDefaultText()));
    }
    StyleUtils::setLanguage(before);
    // Older files hold the English placeholder as a key-like word; it stays a placeholder.
    EXPECT_TRUE(StyleUtils::isInputPlaceholder(QStringLiteral("DoubleClickInput")));
    EXPECT_FALSE(StyleUtils::isInputPlaceholder(QStringLiteral("Double-click")));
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
