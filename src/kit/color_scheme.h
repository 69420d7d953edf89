#pragma once

#include <QRgb>
#include <QString>

namespace orv::kit {

enum class Brightness
{
    Dark,
    Light
};

/// A colour in HSL: alpha, saturation and lightness in 0..1, hue in degrees 0..360.
struct HslColor
{
    double alpha = 1.0;
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;

    /// The standard HSL-to-RGB conversion, each channel rounded half away from zero.
    [[nodiscard]] QRgb toArgb() const;
    [[nodiscard]] static HslColor fromArgb(QRgb color);
    [[nodiscard]] HslColor withAlpha(double newAlpha) const;
};

/// The kit's blue. The index operator ignores `lightness` and gives lightness index / 100.
class PrimaryColor
{
public:
    explicit PrimaryColor(Brightness brightness = Brightness::Dark);

    [[nodiscard]] PrimaryColor withBrightness(Brightness brightness) const
    {
        return PrimaryColor(brightness);
    }

    /// Indexes 30, 40, 50, 60 and 70; throws std::out_of_range for any other.
    [[nodiscard]] QRgb operator[](int index) const;

    [[nodiscard]] QString toString() const { return name; }

    bool operator==(const PrimaryColor& other) const;

    double alpha = 1.0;
    double hue = 210.0;
    double saturation = 0.9;
    double lightness = 0.56;
    QString name = QStringLiteral("Dodger Blue");
    Brightness brightness = Brightness::Dark;
};

[[nodiscard]] size_t qHash(const PrimaryColor& color, size_t seed = 0);

/// The grey ramp of backgrounds: even indexes 0 to 20, lightness base + index / 100.
class DefaultBackgroundColor
{
public:
    explicit DefaultBackgroundColor(Brightness brightness = Brightness::Dark, double lightness = 0.0);

    [[nodiscard]] DefaultBackgroundColor withBrightness(Brightness newBrightness) const
    {
        return DefaultBackgroundColor(newBrightness, lightness);
    }

    /// Throws std::out_of_range for an odd index or one outside 0..20.
    [[nodiscard]] QRgb operator[](int index) const;

    bool operator==(const DefaultBackgroundColor& other) const = default;

    double lightness = 0.0;
    Brightness brightness = Brightness::Dark;
};

/// The grey ramp of shades: indexes 30, 40, ... 100, from lightness 0.37 up to white.
class DefaultShadeColor
{
public:
    explicit DefaultShadeColor(Brightness brightness = Brightness::Dark);

    /// Throws std::out_of_range for any index not in the table.
    [[nodiscard]] QRgb operator[](int index) const;

    Brightness brightness = Brightness::Dark;
};

class ColorScheme
{
public:
    explicit ColorScheme(Brightness brightness = Brightness::Dark);

    [[nodiscard]] PrimaryColor primary() const { return m_primary.withBrightness(brightness); }

    [[nodiscard]] DefaultBackgroundColor background() const
    {
        return m_background.withBrightness(brightness);
    }

    [[nodiscard]] DefaultShadeColor shade() const { return DefaultShadeColor(brightness); }

    [[nodiscard]] QRgb disabled() const;

    bool operator==(const ColorScheme& other) const = default;

    Brightness brightness = Brightness::Dark;

private:
    PrimaryColor m_primary;
    DefaultBackgroundColor m_background;
};

} // namespace orv::kit
