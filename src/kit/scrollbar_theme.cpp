/*
 * Builds the scrollbar's three thumb colours from the theme's shades and gives their record a
 * merge and a hash. The hash goes field by field through the optional-colour helper.
 */
#include "kit/scrollbar_theme.h"

#include "kit/theme_data.h"

#include <QHashFunctions>

namespace orv::kit {
namespace {

QColor withAlpha(QRgb color, double alpha)
{
    // QColor::fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would
    // ignore.
    return QColor::fromRgba(HslColor::fromArgb(color).withAlpha(alpha).toArgb());
}

} // namespace

size_t hashOptionalColor(const std::optional<QColor>& color)
{
    return color ? ::qHash(color->rgba64()) : 0;
}

ScrollbarThemeData ScrollbarThemeData::copyWith(const ScrollbarThemeData& given) const
{
    // An unset field in `given` keeps the current colour, so a merge can't clear one.
    return {given.color ? given.color : color,
            given.hoverColor ? given.hoverColor : hoverColor,
            given.highlightColor ? given.highlightColor : highlightColor};
}

size_t qHash(const ScrollbarThemeData& data, size_t seed)
{
    // The order of the fields counts: the same colour hashes differently as `color` than as
    // `hoverColor`.
    return qHashMulti(seed,
                      hashOptionalColor(data.color),
                      hashOptionalColor(data.hoverColor),
                      hashOptionalColor(data.highlightColor));
}

ScrollbarThemeData ScrollbarTheme::of()
{
    const DefaultShadeColor shade = Theme::of().colorScheme.shade();
    return {withAlpha(shade[30], 0.8), withAlpha(shade[50], 0.8), withAlpha(shade[40], 0.8)};
}

} // namespace orv::kit
