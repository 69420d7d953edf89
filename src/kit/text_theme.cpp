#include "kit/text_theme.h"

#include <QStringList>

namespace orv::kit {

TextStyle TextStyle::withPixelSize(int size) const
{
    TextStyle copy = *this;
    copy.font.setPixelSize(size);
    return copy;
}

TextTheme TextTheme::withColorScheme(const ColorScheme& colorScheme)
{
    TextTheme theme;
    theme.textColor = QColor::fromRgba(colorScheme.shade()[100]);
    theme.body = TextStyle{kitBodyFont(), theme.textColor};
    return theme;
}

QFont kitBodyFont()
{
    QFont font;
    // The font database picks the first family it has; DejaVu Sans is installed by the set-up script.
    font.setFamilies({QStringLiteral("IBM Plex Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace orv::kit
