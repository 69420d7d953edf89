#pragma once

#include "kit/color_scheme.h"

#include <QColor>
#include <QFont>

namespace orv::kit {

/// A font with its colour; what a label of the kit is drawn with.
struct TextStyle
{
    QFont font;
    QColor color;

    [[nodiscard]] TextStyle withPixelSize(int size) const;

    bool operator==(const TextStyle& other) const = default;
};

class TextTheme
{
public:
    /// White body text in the kit's own family, 14 px, regular weight.
    [[nodiscard]] static TextTheme withColorScheme(const ColorScheme& colorScheme);

    bool operator==(const TextTheme& other) const = default;

    TextStyle body;
    QColor textColor;
};

/// The kit's body font: its own family when installed, else the machine's sans-serif.
[[nodiscard]] QFont kitBodyFont();

} // namespace orv::kit
