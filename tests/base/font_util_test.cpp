/*
 * Checks with two tables how a font id and a family name turn into the family to use, and which
 * family names count as built in. Both functions are called directly and keep no state between
 * rows.
 */
#include "base/font_util.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(FontUtilTest, GetFontFamily)
{
    struct Case
    {
        const char* name;
        std::optional<int> id;
        std::optional<QString> family;
        QString expected;
    };

    // The order of choice is a non-empty family, then a non-zero id as "Font#" plus the number,
    // then "siyuan". An empty family counts as none, so id 8 with an empty text gives "Font#8".
    const Case cases[] = {
            {"a family wins over an id", 8, QStringLiteral("DejaVu Sans"), "DejaVu Sans"},
            {"an empty family falls back to the id", 8, QString(), "Font#8"},
            {"no family, id", 12, std::nullopt, "Font#12"},
            {"id 0 is the built-in font", 0, std::nullopt, "siyuan"},
            {"nothing is the built-in font", std::nullopt, std::nullopt, "siyuan"},
            {"family without id", std::nullopt, QStringLiteral("Noto"), "Noto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontUtil::getFontFamily(c.id, c.family), c.expected);
    }
}

TEST(FontUtilTest, IsAppFonts)
{
    struct Case
    {
        const char* family;
        bool builtIn;
    };

    // The match is case-sensitive and "Font#" must stand at the start; the bare prefix is enough,
    // with no number after it.
    const Case cases[] = {
            {"siyuan", true},
            {"Font#8", true},
            {"Font#", true},
            {"Siyuan", false},
            {"font#8", false},
            {"My Font#8", false},
            {"", false},
            {"DejaVu Sans", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(FontUtil::isAppFonts(QString::fromUtf8(c.family)), c.builtIn);
    }
}

} // namespace
} // namespace orv
