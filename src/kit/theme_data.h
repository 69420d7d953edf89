#pragma once

#include "kit/color_scheme.h"
#include "kit/context_menu_theme.h"
#include "kit/scrollbar_theme.h"
#include "kit/text_theme.h"

namespace orv::kit {

/// The kit's own theme, apart from the application's palette. There is one, dark.
struct ThemeData
{
    [[nodiscard]] static ThemeData dark();

    ColorScheme colorScheme;
    TextTheme textTheme;
    ContextMenuThemeData contextMenuTheme;
    ScrollbarThemeData scrollbarTheme;

    bool operator==(const ThemeData& other) const = default;
};

namespace Theme {

/// A freshly built dark theme on every call; nothing installs another.
[[nodiscard]] ThemeData of();

} // namespace Theme

} // namespace orv::kit
