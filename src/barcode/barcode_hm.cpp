/*
 * Draws symbols whose information lies in how far each bar reaches up or down. A subclass turns
 * text into bar kinds through convertHM; convert flattens them to evenly spaced modules for
 * measuring, while makeBytes draws them at their real heights. Both use a pitch of two bar widths,
 * so measured and drawn widths agree only while that pitch stays the same in both.
 */
#include "barcode/barcode_hm.h"

namespace orv {

QString toString(BarcodeHMBar bar)
{
    switch (bar) {
    case BarcodeHMBar::Tracker:
        return QStringLiteral("BarcodeHMBar.tracker");
    case BarcodeHMBar::Ascender:
        return QStringLiteral("BarcodeHMBar.ascender");
    case BarcodeHMBar::Descender:
        return QStringLiteral("BarcodeHMBar.descender");
    case BarcodeHMBar::Full:
        return QStringLiteral("BarcodeHMBar.full");
    }
    return {};
}

void BarcodeHM::addHW(std::uint32_t value, std::vector<BarcodeHMBar>& bars)
{
    // The cast relies on the enumerator order. For example, 0b11100100 yields Tracker, Ascender,
    // Descender, Full; bits above the eighth are ignored.
    for (int k = 0; k < 4; ++k)
        bars.push_back(static_cast<BarcodeHMBar>((value >> (2 * k)) & 3));
}

BarcodeModules BarcodeHM::convert(const QString& data) const
{
    const std::vector<BarcodeHMBar> bars = convertHM(data);
    if (bars.empty())
        return {};
    BarcodeModules modules(bars.size() * 2);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The gap goes before each bar but the first, so n bars give 2n - 1 modules.
        if (i > 0)
            modules.add(false);
        modules.add(true);
    }
    return modules;
}

void BarcodeHM::makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
{
    const QString text = decodeUtf8(data);
    const std::vector<BarcodeHMBar> bars = convertHM(text);
    if (bars.empty())
        return;
    const int position = args.textPosition.value_or(0);
    const bool drawText = position != 0;
    const double fontHeight = args.fontHeight.value_or(0);
    // The caption takes its band from the height first; the bars share the remainder `a`, moved
    // down by the band when the caption is above.
    const double band = drawText ? fontHeight + args.textPadding : 0;
    const double a = args.height - band;
    const double y0 = position == 1 ? band : 0;

    BarcodeBar bar;
    bar.black = true;
    bar.width = args.lineWidth;
    for (std::size_t k = 0; k < bars.size(); ++k) {
        bar.left = 2 * static_cast<double>(k) * args.lineWidth;
        switch (bars[k]) {
        case BarcodeHMBar::Tracker:
            // With a = 100 the tracker spans 35 to 65; the ascender and descender extend that same
            // middle part to the top or bottom edge.
            bar.top = y0 + 0.35 * a;
            bar.height = 0.3 * a;
            break;
        case BarcodeHMBar::Ascender:
            bar.top = y0;
            bar.height = 0.65 * a;
            break;
        case BarcodeHMBar::Descender:
            bar.top = y0 + 0.35 * a;
            bar.height = 0.65 * a;
            break;
        case BarcodeHMBar::Full:
            bar.top = y0;
            bar.height = a;
            break;
        }
        sink.bar(bar);
    }
    if (drawText)
        Barcode1D::makeText(text,
                            args.width,
                            args.height,
                            fontHeight,
                            args.lineWidth,
                            position == 2,
                            args.textAlign,
                            sink);
}

} // namespace orv
