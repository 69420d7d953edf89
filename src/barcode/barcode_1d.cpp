#include "barcode/barcode_1d.h"

namespace orv {

double Barcode1D::getHeight(int /*index*/,
                            int /*count*/,
                            double /*width*/,
                            double availableHeight,
                            double fontHeight,
                            double padding,
                            bool drawText) const
{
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
    const double bars = static_cast<double>(n) * lineWidth;
    return bars + marginLeft(drawText, bars, fontHeight) + marginRight(drawText, bars, fontHeight);
}

double Barcode1D::getLineWidth(const QString& data, double width, bool drawText, double fontHeight) const
{
    const std::size_t n = convert(data).size();
    if (n == 0)
        return 0;
    return (width - marginLeft(drawText, width, fontHeight) - marginRight(drawText, width, fontHeight))
           / static_cast<double>(n);
}

void Barcode1D::makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
{
    const QString text = decodeUtf8(data);
    drawModules(text, convert(text), args, sink);
}

void Barcode1D::drawModules(const QString& text,
                            const BarcodeModules& modules,
                            const BarcodeDrawArgs& args,
                            BarcodeSink& sink) const
{
    const std::size_t n = modules.size();
    if (n == 0)
        return;
    const int position = args.textPosition.value_or(0);
    const bool drawText = position != 0;
    const double fontHeight = args.fontHeight.value_or(0);
    const double top = marginTop(args.width, fontHeight, args.textTopPadding);
    const double left = marginLeft(drawText, args.width, fontHeight);
    const double right = marginRight(drawText, args.width, fontHeight);
    const double padding = position == 1 ? args.textTopPadding : args.textPadding;

    BarcodeBar bar;
    bar.width = 0;
    for (std::size_t start = 0; start < n;) {
        const bool dark = modules[start];
        std::size_t end = start + 1;
        while (end < n && modules[end] == dark)
            ++end;
        const int count = static_cast<int>(end - start);
        const double h = getHeight(
                static_cast<int>(start), count, args.width, args.height - top, fontHeight, padding, drawText);
        bar.black = dark;
        bar.left = left + static_cast<double>(start) * args.lineWidth;
        bar.width = count * args.lineWidth;
        bar.height = h;
        bar.top = position == 1 ? args.height - h : top;
        sink.bar(bar);
        start = end;
    }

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
