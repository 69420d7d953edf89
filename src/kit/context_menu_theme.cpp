/*
 * Completes partly filled context menu looks and gives them a hash and a change test.
 * ContextMenuTheme::of() returns complete data at once; otherwise it builds a full set of defaults
 * from the current kit theme and lays the set fields over it with copyWith(). A field added to the
 * struct must also be added to isComplete(), copyWith() and qHash().
 */
#include "kit/context_menu_theme.h"

#include "kit/theme_data.h"

#include <QHashFunctions>

namespace orv::kit {
namespace {

// Tests presence, not value, so a given height of 0.0 still wins.
template <typename T>
std::optional<T> either(const std::optional<T>& given, const std::optional<T>& own)
{
    return given ? given : own;
}

} // namespace

bool ContextMenuThemeData::isComplete() const
{
    return textStyle && iconTheme && itemHeight && itemHorizontalPadding && hoverColor && highlightColor
           && backgroundColor && borderColor;
}

ContextMenuThemeData ContextMenuThemeData::copyWith(const ContextMenuThemeData& given) const
{
    // The values are positional and must follow the order in which the struct declares its fields.
    return {either(given.textStyle, textStyle),
            either(given.iconTheme, iconTheme),
            either(given.itemHeight, itemHeight),
            either(given.itemHorizontalPadding, itemHorizontalPadding),
            either(given.hoverColor, hoverColor),
            either(given.highlightColor, highlightColor),
            either(given.backgroundColor, backgroundColor),
            either(given.borderColor, borderColor)};
}

size_t qHash(const ContextMenuThemeData& data, size_t seed)
{
    // Unset parts hash as fixed values, so equal data gets equal hashes. An unset height collides
    // with a height of -1, which equality then tells apart.
    const size_t text =
            data.textStyle ? qHashMulti(0, data.textStyle->font, data.textStyle->color.rgba64()) : 0;
    const size_t icon =
            data.iconTheme ? qHashMulti(0, data.iconTheme->color.rgba64(), data.iconTheme->size) : 0;
    return qHashMulti(seed,
                      text,
                      icon,
                      data.itemHeight.value_or(-1),
                      data.itemHorizontalPadding.value_or(-1),
                      hashOptionalColor(data.hoverColor),
                      hashOptionalColor(data.highlightColor),
                      hashOptionalColor(data.backgroundColor),
                      hashOptionalColor(data.borderColor));
}

ContextMenuThemeData ContextMenuTheme::of(const std::optional<ContextMenuThemeData>& data)
{
    if (data && data->isComplete())
        return *data;
    const ThemeData theme = Theme::of();
    // The kit theme's own menu theme is used only when no data is given; partial data is completed
    // straight from the defaults below.
    const ContextMenuThemeData start = data.value_or(theme.contextMenuTheme);
    const ColorScheme& scheme = theme.colorScheme;
    ContextMenuThemeData defaults;
    defaults.textStyle = theme.textTheme.body.withPixelSize(14);
    defaults.iconTheme = IconThemeData{theme.textTheme.textColor, 18.0};
    defaults.itemHeight = 34.0;
    defaults.itemHorizontalPadding = 16.0;
    defaults.hoverColor = QColor::fromRgba(scheme.background()[20]);
    defaults.highlightColor = QColor::fromRgba(scheme.primary()[60]);
    defaults.backgroundColor = QColor::fromRgba(scheme.background()[0]);
    defaults.borderColor = QColor::fromRgba(scheme.shade()[40]);
    // With only itemHeight set to 40, the result keeps 40 and takes 16 as its padding.
    return defaults.copyWith(start);
}

bool ContextMenuTheme::updateShouldNotify(const ContextMenuThemeData& oldData,
                                          const ContextMenuThemeData& newData)
{
    return !(oldData == newData);
}

} // namespace orv::kit
