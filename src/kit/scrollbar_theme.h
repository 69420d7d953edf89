#pragma once

#include <QColor>

#include <optional>

namespace orv::kit {

/// Thumb colours of the kit's scrollbar; an unset field means "use the default".
struct ScrollbarThemeData
{
    std::optional<QColor> color;
    std::optional<QColor> hoverColor;
    std::optional<QColor> highlightColor;

    /// A copy in which the fields set in `given` replace these.
    [[nodiscard]] ScrollbarThemeData copyWith(const ScrollbarThemeData& given) const;

    bool operator==(const ScrollbarThemeData& other) const = default;
};

[[nodiscard]] size_t qHash(const ScrollbarThemeData& data, size_t seed = 0);

/// The hash of an optional colour, 0 when unset; for the theme records' hashes.
[[nodiscard]] size_t hashOptionalColor(const std::optional<QColor>& color);

namespace ScrollbarTheme {

/// The scrollbar colours of the kit theme: its shades 30, 50 and 40 at alpha 0.8, every field set.
[[nodiscard]] ScrollbarThemeData of();

} // namespace ScrollbarTheme

} // namespace orv::kit
