/*
 * Computes the kit's colours from HSL values and converts them to ARGB on each request. The
 * indexed ramps check the index, turn it into a lightness and go through HslColor::toArgb(); the
 * greys do so with saturation 0. Brightness is stored and handed on, but no colour computed here
 * depends on it.
 */
#include "kit/color_scheme.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orv::kit {
namespace {

int channel(double value)
{
    // std::round already rounds halves away from zero.
    return std::clamp(static_cast<int>(std::round(value * 255.0)), 0, 255);
}

QRgb grey(double lightness)
{
    // Saturation 0 makes the chroma 0, so the hue has no effect and all three channels equal the
    // lightness.
    return HslColor{1.0, 0.0, 0.0, lightness}.toArgb();
}

} // namespace

QRgb HslColor::toArgb() const
{
    // Hue 210, saturation 0.9 and lightness 0.5 give chroma 0.9, sector 3.5, second 0.45 and match
    // 0.05, so red is 0.05, green 0.5 and blue 0.95.
    const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
    // The remainder wraps a hue of 360 round to 0, which is red.
    const double sector = std::fmod(hue, 360.0) / 60.0;
    const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    const double match = lightness - chroma / 2.0;
    double r = 0;
    double g = 0;
    double b = 0;
    if (sector < 1) {
        r = chroma;
        g = second;
    } else if (sector < 2) {
        r = second;
        g = chroma;
    } else if (sector < 3) {
        g = chroma;
        b = second;
    } else if (sector < 4) {
        g = second;
        b = chroma;
    } else if (sector < 5) {
        r = second;
        b = chroma;
    } else {
        r = chroma;
        b = second;
    }
    return qRgba(channel(r + match), channel(g + match), channel(b + match), channel(alpha));
}

HslColor HslColor::fromArgb(QRgb color)
{
    const double r = qRed(color) / 255.0;
    const double g = qGreen(color) / 255.0;
    const double b = qBlue(color) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double delta = high - low;
    HslColor hsl;
    hsl.alpha = qAlpha(color) / 255.0;
    hsl.lightness = (high + low) / 2.0;
    // Greys, black and white keep hue and saturation 0; returning here also avoids dividing by
    // zero below.
    if (delta == 0.0)
        return hsl;
    if (high == r)
        hsl.hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    else if (high == g)
        hsl.hue = 60.0 * ((b - r) / delta + 2.0);
    else
        hsl.hue = 60.0 * ((r - g) / delta + 4.0);
    // Red as the highest channel with more blue than green gives a negative angle: (1, 0, 0.5)
    // yields -30, which becomes 330.
    if (hsl.hue < 0)
        hsl.hue += 360.0;
    hsl.saturation = delta / (1.0 - std::abs(2.0 * hsl.lightness - 1.0));
    return hsl;
}

HslColor HslColor::withAlpha(double newAlpha) const
{
    HslColor copy = *this;
    copy.alpha = newAlpha;
    return copy;
}

PrimaryColor::PrimaryColor(Brightness brightness)
    : brightness(brightness)
{}

QRgb PrimaryColor::operator[](int index) const
{
    if (index < 30 || index > 70 || index % 10 != 0)
        throw std::out_of_range("Wrong index for primary color");
    return HslColor{alpha, hue, saturation, index / 100.0}.toArgb();
}

bool PrimaryColor::operator==(const PrimaryColor& other) const
{
    // Name and brightness take no part. qHash() uses the same four fields, since equal keys must
    // hash alike; change both together.
    return alpha == other.alpha && hue == other.hue && saturation == other.saturation
           && lightness == other.lightness;
}

size_t qHash(const PrimaryColor& color, size_t seed)
{
    return qHashMulti(seed, color.alpha, color.hue, color.lightness, color.saturation);
}

DefaultBackgroundColor::DefaultBackgroundColor(Brightness brightness, double lightness)
    : lightness(lightness)
    , brightness(brightness)
{}

QRgb DefaultBackgroundColor::operator[](int index) const
{
    if (index < 0 || index > 20 || index % 2 != 0)
        throw std::out_of_range("Wrong index for backgrount color");
    // A base of 0.1 and index 12 give lightness 0.22.
    return grey(lightness + index / 100.0);
}

DefaultShadeColor::DefaultShadeColor(Brightness brightness)
    : brightness(brightness)
{}

QRgb DefaultShadeColor::operator[](int index) const
{
    if (index < 30 || index > 100 || index % 10 != 0)
        throw std::out_of_range("Wrong index for shade color");
    // Each step of 10 adds 0.09: index 30 gives 0.37 and index 100 gives 0.37 + 0.63 = 1.0, white.
    return grey(0.37 + 0.009 * (index - 30));
}

ColorScheme::ColorScheme(Brightness brightness)
    : brightness(brightness)
{}

QRgb ColorScheme::disabled() const
{
    return grey(0.25);
}

} // namespace orv::kit
