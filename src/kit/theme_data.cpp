/*
 * Derives the text theme from the dark colour scheme, so the scheme has to be set first.
 */
#include "kit/theme_data.h"

namespace orv::kit {

ThemeData ThemeData::dark()
{
    ThemeData theme;
    theme.colorScheme = ColorScheme(Brightness::Dark);
    theme.textTheme = TextTheme::withColorScheme(theme.colorScheme);
    return theme;
}

ThemeData Theme::of()
{
    return ThemeData::dark();
}

} // namespace orv::kit
