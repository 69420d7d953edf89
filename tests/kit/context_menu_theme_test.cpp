/*
 * Pins down how ContextMenuTheme::of() turns an absent or partial theme into a complete one: given
 * fields win and the gaps are filled one by one. copyWith(), by contrast, merges two records and
 * can leave fields empty. Equality, hashing and updateShouldNotify() go by value. The last test
 * covers the hovered and pressed flags of ComponentStateMixin.
 */
#include "kit/context_menu_theme.h"

#include "kit/component_state.h"
#include "kit/theme_data.h"

#include <gtest/gtest.h>

namespace orv::kit {
namespace {

TEST(ContextMenuThemeTest, DefaultsWithoutAnyTheme)
{
    // An absent theme and a theme with no field set must lead to the same result.
    for (const std::optional<ContextMenuThemeData>& given :
         {std::optional<ContextMenuThemeData>(),
          std::optional<ContextMenuThemeData>(ContextMenuThemeData{})}) {
        const ContextMenuThemeData theme = ContextMenuTheme::of(given);
        // ASSERT and not EXPECT, because the lines below dereference the optionals, which is
        // undefined for an empty one.
        ASSERT_TRUE(theme.isComplete());
        EXPECT_EQ(*theme.itemHeight, 34.0);
        EXPECT_EQ(*theme.itemHorizontalPadding, 16.0);
        EXPECT_EQ(theme.iconTheme->size, 18.0);
        EXPECT_EQ(theme.iconTheme->color, QColor(Qt::white));
        EXPECT_EQ(theme.textStyle->font.pixelSize(), 14);
        EXPECT_EQ(theme.textStyle->color, QColor(Qt::white));
        // These four match background 20, primary 60, background 0 and shade 40 of the default
        // colour scheme.
        EXPECT_EQ(theme.hoverColor->rgba(), 0xFF333333u);
        EXPECT_EQ(theme.highlightColor->rgba(), 0xFF3D99F5u);
        EXPECT_EQ(theme.backgroundColor->rgba(), 0xFF000000u);
        EXPECT_EQ(theme.borderColor->rgba(), 0xFF757575u);
    }
}

TEST(ContextMenuThemeTest, PartialThemeKeepsItsFieldsAndTakesTheRest)
{
    // The shape of the program's one menu theme: everything but the icon theme and the padding.
    ContextMenuThemeData given;
    QFont font;
    font.setPixelSize(18);
    // fromRgba keeps the alpha byte, whereas the QColor constructor that takes a QRgb ignores it.
    given.textStyle = TextStyle{font, QColor::fromRgba(0xFF1A1A1A)};
    given.itemHeight = 40.0;
    given.hoverColor = QColor::fromRgba(0xFF397CE8);
    given.highlightColor = QColor::fromRgba(0xFF397CE8);
    given.backgroundColor = QColor::fromRgba(0xFFE4E4E4);
    given.borderColor = QColor::fromRgba(0xFFE4E4E4);

    const ContextMenuThemeData theme = ContextMenuTheme::of(given);
    EXPECT_EQ(*theme.itemHeight, 40.0);
    EXPECT_EQ(theme.textStyle, given.textStyle);
    EXPECT_EQ(theme.hoverColor, given.hoverColor);
    EXPECT_EQ(theme.highlightColor, given.highlightColor);
    EXPECT_EQ(theme.backgroundColor, given.backgroundColor);
    EXPECT_EQ(theme.borderColor, given.borderColor);
    EXPECT_EQ(*theme.itemHorizontalPadding, 16.0);
    // The icon stays white beside dark text, so the given text colour is not carried over to the
    // icon.
    EXPECT_EQ(theme.iconTheme, (IconThemeData{QColor(Qt::white), 18.0}));
}

TEST(ContextMenuThemeTest, CompleteThemeComesBackUnchanged)
{
    // Starting from resolved defaults sets the required fields, so the theme is still complete
    // after two of them change.
    ContextMenuThemeData given = ContextMenuTheme::of();
    given.itemHeight = 50.0;
    given.iconTheme = IconThemeData{QColor(Qt::green), 20.0};
    ASSERT_TRUE(given.isComplete());
    EXPECT_EQ(ContextMenuTheme::of(given), given);
}

TEST(ContextMenuThemeTest, DependantsRedrawOnlyForDataThatDiffersByValue)
{
    const ContextMenuThemeData a = ContextMenuTheme::of();
    const ContextMenuThemeData b = ContextMenuTheme::of();
    // The two are separate objects with equal contents. A comparison by identity would ask for a
    // redraw after a lookup that changed nothing.
    EXPECT_FALSE(ContextMenuTheme::updateShouldNotify(a, b));
    EXPECT_EQ(qHash(a), qHash(b));
    ContextMenuThemeData c = b;
    c.borderColor = QColor(Qt::red);
    EXPECT_TRUE(ContextMenuTheme::updateShouldNotify(a, c));
}

TEST(ContextMenuThemeTest, CopyWithReplacesOnlyGivenFields)
{
    ContextMenuThemeData base;
    base.itemHeight = 30.0;
    base.hoverColor = QColor(Qt::blue);
    ContextMenuThemeData given;
    given.itemHeight = 44.0;
    const ContextMenuThemeData copy = base.copyWith(given);
    EXPECT_EQ(copy.itemHeight, 44.0);
    EXPECT_EQ(copy.hoverColor, QColor(Qt::blue));
    // A field that is empty in both records stays empty; no default is filled in here.
    EXPECT_FALSE(copy.borderColor.has_value());
}

class StateHolder : public ComponentStateMixin
{};

TEST(ComponentStateTest, SettersAddAndRemoveTheirOwnState)
{
    StateHolder state;
    EXPECT_FALSE(state.hovered());
    EXPECT_FALSE(state.pressed());
    state.setHovered(true);
    state.setHovered(true);
    state.setPressed(true);
    // One false undoes two trues, so the flag is not a count, and the pressed flag is left alone.
    state.setHovered(false);
    EXPECT_FALSE(state.hovered());
    EXPECT_TRUE(state.pressed());
    state.setPressed(false);
    EXPECT_FALSE(state.pressed());
    EXPECT_EQ(toString(ComponentState::Hovered), QStringLiteral("ComponentState.hovered"));
    EXPECT_EQ(toString(ComponentState::Pressed), QStringLiteral("ComponentState.pressed"));
}

} // namespace
} // namespace orv::kit
