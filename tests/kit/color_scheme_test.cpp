/*
 * Checks the colour ramps of ColorScheme, the themes that carry them and the HSL conversion.
 * Colours are compared as packed ARGB values, so rounding and alpha must both match exactly.
 * Theme::of() leaves component fields blank, and ScrollbarTheme::of() is the step that supplies
 * the thumb colours. Objects that compare equal must also hash alike, as hash containers rely on
 * it.
 */
#include "kit/color_scheme.h"

#include "kit/scrollbar_theme.h"
#include "kit/theme_data.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace orv::kit {
namespace {

// The rounding rule shows at primary 50: the middle channel is 0.5 * 255 = 127.5, which becomes
// 128, hex 80, where truncation would give 7F.
TEST(ColorSchemeTest, RampColours)
{
    const ColorScheme scheme;

    struct Case
    {
        const char* name;
        QRgb actual;
        QRgb expected;
    };

    // Expected values: HSL to RGB by hand, channels rounded half away from zero.
    const Case cases[] = {
            {"primary 30", scheme.primary()[30], 0xFF084D91},
            {"primary 40", scheme.primary()[40], 0xFF0A66C2},
            {"primary 50 (lightness 0.5)", scheme.primary()[50], 0xFF0D80F2},
            {"primary 60", scheme.primary()[60], 0xFF3D99F5},
            {"primary 70", scheme.primary()[70], 0xFF6EB3F7},
            {"background 0", scheme.background()[0], 0xFF000000},
            {"background 10 (25.5 rounds up)", scheme.background()[10], 0xFF1A1A1A},
            {"background 20", scheme.background()[20], 0xFF333333},
            {"shade 30", scheme.shade()[30], 0xFF5E5E5E},
            {"shade 40", scheme.shade()[40], 0xFF757575},
            {"shade 50", scheme.shade()[50], 0xFF8C8C8C},
            {"shade 100", scheme.shade()[100], 0xFFFFFFFF},
            {"disabled", scheme.disabled(), 0xFF404040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as hex text so that a failure prints readable channels and not one large
        // decimal number.
        EXPECT_EQ(QString::number(c.actual, 16), QString::number(c.expected, 16));
    }
}

TEST(ColorSchemeTest, WrongIndexesFailWithTheirMessage)
{
    const ColorScheme scheme;

    struct Case
    {
        const char* name;
        std::function<QRgb()> lookup;
        const char* message;
    };

    // The lookups are wrapped in functions so that they throw inside the try below and not while
    // the table is being built. The indexes lie between steps, such as 35, or past either end,
    // such as -2 and 110.
    const Case cases[] = {
            {"primary 35", [&] { return scheme.primary()[35]; }, "Wrong index for primary color"},
            {"primary 80", [&] { return scheme.primary()[80]; }, "Wrong index for primary color"},
            {"primary 20", [&] { return scheme.primary()[20]; }, "Wrong index for primary color"},
            {"background 3", [&] { return scheme.background()[3]; }, "Wrong index for backgrount color"},
            {"background 22", [&] { return scheme.background()[22]; }, "Wrong index for backgrount color"},
            {"background -2", [&] { return scheme.background()[-2]; }, "Wrong index for backgrount color"},
            {"shade 20", [&] { return scheme.shade()[20]; }, "Wrong index for shade color"},
            {"shade 35", [&] { return scheme.shade()[35]; }, "Wrong index for shade color"},
            {"shade 110", [&] { return scheme.shade()[110]; }, "Wrong index for shade color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)c.lookup();
            // Reached when a lookup returns normally. An exception of another type passes the
            // catch and gtest reports it as a failure.
            ADD_FAILURE() << "no failure";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(ColorSchemeTest, HslRoundTripKeepsGreysWhenAlphaChanges)
{
    for (const QRgb grey : {0xFF5E5E5Eu, 0xFF8C8C8Cu, 0xFF757575u, 0xFF000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(grey);
        // 0.8 * 255 = 204, hex CC, so FF5E5E5E must come back as CC5E5E5E. A grey has no
        // saturation, so a conversion that invented some would leave the three channels unequal.
        const QRgb back = HslColor::fromArgb(grey).withAlpha(0.8).toArgb();
        EXPECT_EQ(back, (grey & 0x00FFFFFFu) | 0xCC000000u);
    }
    // A saturated colour survives the round trip too.
    EXPECT_EQ(HslColor::fromArgb(0xFF3D99F5).toArgb(), 0xFF3D99F5u);
}

TEST(ColorSchemeTest, PrimaryColourEqualityIgnoresNameAndBrightness)
{
    PrimaryColor a;
    PrimaryColor b(Brightness::Light);
    b.name = QStringLiteral("other");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(a.toString(), QStringLiteral("Dodger Blue"));
    b.lightness = 0.5;
    // The inequality shows that the default lightness is not 0.5, which gives the next check its
    // meaning: the two records differ and still index to the same colour.
    EXPECT_FALSE(a == b);
    // The index operator does not use the record's own lightness.
    EXPECT_EQ(b[60], a[60]);
}

TEST(ThemeTest, EveryLookupBuildsAnEqualDarkTheme)
{
    const ThemeData first = Theme::of();
    const ThemeData second = Theme::of();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.colorScheme.brightness, Brightness::Dark);
    EXPECT_EQ(first.textTheme.textColor, QColor(Qt::white));
    EXPECT_EQ(first.textTheme.body.color, QColor(Qt::white));
    EXPECT_EQ(first.textTheme.body.font.pixelSize(), 14);
    EXPECT_EQ(first.textTheme.body.font.weight(), QFont::Normal);
    // An empty height is not zero: ContextMenuTheme::of() replaces it with a default later.
    EXPECT_FALSE(first.contextMenuTheme.itemHeight.has_value());
    EXPECT_EQ(first.scrollbarTheme, ScrollbarThemeData{});
}

TEST(ThemeTest, BodyFontFallsBackToAnInstalledFamily)
{
    // QFontInfo reports the family the system matched, not the one asked for, so the answer
    // depends on the installed fonts and either name passes.
    const QFontInfo info(Theme::of().textTheme.body.font);
    EXPECT_FALSE(info.family().isEmpty());
    EXPECT_TRUE(info.family() == QStringLiteral("IBM Plex Sans")
                || info.family() == QStringLiteral("DejaVu Sans"))
            << info.family().toStdString();
}

TEST(ScrollbarThemeTest, ThumbColoursAreShadesAtAlphaPointEight)
{
    // The expected values are shade 30 at rest, shade 50 on hover and shade 40 when highlighted,
    // so the hovered thumb is the lightest.
    const ScrollbarThemeData theme = ScrollbarTheme::of();
    EXPECT_EQ(theme.color->rgba(), 0xCC5E5E5Eu);
    EXPECT_EQ(theme.hoverColor->rgba(), 0xCC8C8C8Cu);
    EXPECT_EQ(theme.highlightColor->rgba(), 0xCC757575u);
}

TEST(ScrollbarThemeTest, CopyWithReplacesOnlyGivenFields)
{
    const ScrollbarThemeData theme = ScrollbarTheme::of();
    // The fields are positional: colour, hover, highlight. An empty optional means keep, so
    // copyWith cannot be used to clear a field.
    const ScrollbarThemeData copy = theme.copyWith({std::nullopt, QColor(Qt::red), std::nullopt});
    EXPECT_EQ(copy.color, theme.color);
    EXPECT_EQ(copy.hoverColor, QColor(Qt::red));
    EXPECT_EQ(copy.highlightColor, theme.highlightColor);
    EXPECT_FALSE(copy == theme);
    EXPECT_EQ(qHash(theme), qHash(ScrollbarTheme::of()));
}

} // namespace
} // namespace orv::kit
