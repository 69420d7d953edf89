/*
 * Draws a linear symbology: the subclass's convert turns text into a row of modules, runs of equal
 * modules become bars, and an optional caption follows. makeBytes decodes and converts, then
 * drawModules asks the virtual height and margin functions where the parts go, so subclasses
 * change the layout by overriding those. getWidth and getLineWidth work out sizes without drawing,
 * and convert the text anew on each call.
 */
#include "barcode/barcode_1d.h"

#include <array>

namespace orv {

QString Barcode1D::oneChar(QChar c)
{
    static const auto table = [] {
        // fromRawData does not copy, so the characters must outlive the strings that point at
        // them; static storage ensures that.
        static constexpr auto codes = [] {
            std::array<char16_t, 128> a{};
            for (std::size_t i = 0; i < a.size(); ++i)
                a[i] = static_cast<char16_t>(i);
            return a;
        }();
        std::array<QString, 128> strings;
        for (std::size_t i = 0; i < strings.size(); ++i)
            strings[i] = QString::fromRawData(reinterpret_cast<const QChar*>(&codes[i]), 1);
        return strings;
    }();
    return c.unicode() < 128 ? table[c.unicode()] : QString(c);
}

double Barcode1D::getHeight(int /*index*/,
                            int /*count*/,
                            double /*width*/,
                            double availableHeight,
                            double fontHeight,
                            double padding,
                            bool drawText) const
{
    // A caption takes its font height and padding from the bars: 100 available, font 10 and
    // padding 5 leave 85.
    return drawText ? availableHeight - (fontHeight + padding) : availableHeight;
}

double Barcode1D::marginTop(double /*width*/, double /*fontHeight*/, double /*textTopPadding*/) const
{
    return 0;
}

double Barcode1D::marginLeft(bool /*drawText*/, double /*width*/, double /*fontHeight*/) const
{
    return 0;
}

double Barcode1D::marginRight(bool /*drawText*/, double /*width*/, double /*fontHeight*/) const
{
    return 0;
}

void Barcode1D::makeText(const QString& data,
                         double captionWidth,
                         double height,
                         double fontHeight,
                         double /*lineWidth*/,
                         bool below,
                         BarcodeTextAlign textAlign,
                         BarcodeSink& sink) const
{
    BarcodeText text;
    text.left = 0;
    // A caption below ends at the bottom edge of the box: height 100 and font 10 put its top at
    // 90.
    text.top = below ? height - fontHeight : 0;
    text.width = captionWidth;
    text.height = fontHeight;
    text.text = data;
    text.align = textAlign;
    sink.text(text);
}

double Barcode1D::getWidth(const QString& data, bool drawText, double lineWidth, double fontHeight) const
{
    const std::size_t n = convert(data).size();
    if (n == 0)
        return 0;
    // The margins are derived from the bars' width, as the full width is still unknown here: 95
    // modules of 2 give 190 before margins.
    const double bars = static_cast<double>(n) * lineWidth;
    return bars + marginLeft(drawText, bars, fontHeight) + marginRight(drawText, bars, fontHeight);
}

double Barcode1D::getLineWidth(const QString& data, double width, bool drawText, double fontHeight) const
{
    const std::size_t n = convert(data).size();
    if (n == 0)
        return 0;
    // Margins come off the given width before it is shared out: width 200 with margins of 5 and 5
    // leaves 190, so 95 modules get 2 each.
    return (width - marginLeft(drawText, width, fontHeight) - marginRight(drawText, width, fontHeight))
           / static_cast<double>(n);
}

void Barcode1D::makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
{
    // Decoding and conversion both finish before the first bar is sent, so data that fails in
    // either leaves the sink untouched.
    const QString text = decodeUtf8(data);
    drawModules(text, convert(text), args, sink);
}

// The module count is not needed for these margins; it is passed for overrides that place the
// symbol by its real width.
std::pair<double, double> Barcode1D::drawnMargins(const BarcodeDrawArgs& args, std::size_t /*modules*/) const
{
    const bool drawText = drawsText(args);
    const double fontHeight = args.fontHeight.value_or(0);
    return {marginLeft(drawText, args.width, fontHeight), marginRight(drawText, args.width, fontHeight)};
}

void Barcode1D::drawModules(const QString& text,
                            const BarcodeModules& modules,
                            const BarcodeDrawArgs& args,
                            BarcodeSink& sink) const
{
    const std::size_t n = modules.size();
    // A symbol without modules draws nothing at all, not even its caption.
    if (n == 0)
        return;
    // Unset or 0 means no caption, 1 puts it above the bars and 2 below.
    const int position = args.textPosition.value_or(0);
    const bool drawText = position != 0;
    const double fontHeight = args.fontHeight.value_or(0);
    const double top = marginTop(args.width, fontHeight, args.textTopPadding);
    const std::pair<double, double> margins = drawnMargins(args, n);
    const double left = margins.first;
    const double right = margins.second;
    const double padding = position == 1 ? args.textTopPadding : args.textPadding;

    const bool varies = runHeightsVary();
    const double available = args.height - top;
    // Varying heights start at 0 here and are set for each run inside the callback, before the bar
    // is filled in.
    double h = varies ? 0 : getHeight(0, 1, args.width, available, fontHeight, padding, drawText);
    const double lineWidth = args.lineWidth;
    const bool above = position == 1;
    modules.forEachRun([&](std::size_t start, std::size_t count, bool dark) {
        if (varies)
            h = getHeight(static_cast<int>(start),
                          static_cast<int>(count),
                          args.width,
                          available,
                          fontHeight,
                          padding,
                          drawText);
        BarcodeBar bar;
        bar.black = dark;
        // The position is computed from the module index, not summed bar by bar, so rounding
        // errors do not build up. With left 10 and lineWidth 2, a run of 2 modules from index 3
        // spans 16 to 20.
        bar.left = left + static_cast<double>(start) * lineWidth;
        bar.width = static_cast<double>(count) * lineWidth;
        bar.height = h;
        // With the caption above, bars stand on the bottom edge, so bars of different heights end
        // on one line: height 100 and h 85 give top 15. Otherwise they hang from the top margin.
        bar.top = above ? args.height - h : top;
        sink.bar(bar);
    });

    // The caption's box covers the modules and both margins, so its alignment refers to the whole
    // symbol and not just the bars.
    if (drawText)
        makeText(text,
                 static_cast<double>(n) * args.lineWidth + left + right,
                 args.height,
                 fontHeight,
                 args.lineWidth,
                 position == 2,
                 args.textAlign,
                 sink);
}

} // namespace orv
