#pragma once

#include "kit/text_theme.h"

#include <QColor>

#include <optional>

namespace orv::kit {

struct IconThemeData
{
    QColor color;
    double size = 0.0;

    bool operator==(const IconThemeData& other) const = default;
};

/// The look of a context menu; an unset field means "use the default".
struct ContextMenuThemeData
{
    std::optional<TextStyle> textStyle;
    std::optional<IconThemeData> iconTheme;
    std::optional<double> itemHeight;
    std::optional<double> itemHorizontalPadding;
    std::optional<QColor> hoverColor;
    std::optional<QColor> highlightColor;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;

    [[nodiscard]] bool isComplete() const;

    /// A copy in which the fields set in `given` replace these.
    [[nodiscard]] ContextMenuThemeData copyWith(const ContextMenuThemeData& given) const;

    bool operator==(const ContextMenuThemeData& other) const = default;
};

[[nodiscard]] size_t qHash(const ContextMenuThemeData& data, size_t seed = 0);

namespace ContextMenuTheme {

/// The given data with every unset field filled from the kit theme; complete data comes back unchanged.
[[nodiscard]] ContextMenuThemeData of(const std::optional<ContextMenuThemeData>& data = std::nullopt);

/// Whether menus showing `oldData` must be redrawn for `newData`: only when they differ by value.
[[nodiscard]] bool updateShouldNotify(const ContextMenuThemeData& oldData,
                                      const ContextMenuThemeData& newData);

} // namespace ContextMenuTheme

} // namespace orv::kit
