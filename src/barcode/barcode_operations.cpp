/*
 * Formats drawing operations as text; a dark bar at 1, 0 sized 2.5 by 40 gives "BarcodeBar [X] 1 0
 * 2.5 40".
 */
#include "barcode/barcode_operations.h"

namespace orv {

namespace {

// QString::number keeps six significant digits, so 123.45678 appears as 123.457.
QString boxText(const BarcodeElement& e)
{
    return QStringLiteral("%1 %2 %3 %4")
            .arg(QString::number(e.left),
                 QString::number(e.top),
                 QString::number(e.width),
                 QString::number(e.height));
}

} // namespace

QString toString(BarcodeTextAlign align)
{
    switch (align) {
    case BarcodeTextAlign::Left:
        return QStringLiteral("BarcodeTextAlign.left");
    case BarcodeTextAlign::Center:
        return QStringLiteral("BarcodeTextAlign.center");
    case BarcodeTextAlign::Right:
        return QStringLiteral("BarcodeTextAlign.right");
    }
    return {};
}

QString toString(const BarcodeBar& bar)
{
    return QStringLiteral("BarcodeBar [") + (bar.black ? QLatin1Char('X') : QLatin1Char(' '))
           + QStringLiteral("] ") + boxText(bar);
}

QString toString(const BarcodeText& text)
{
    return QStringLiteral("BarcodeText \"") + text.text + QStringLiteral("\" ") + boxText(text)
           + QLatin1Char(' ') + toString(text.align);
}

QString toString(const BarcodeOperation& operation)
{
    // An alternative added to BarcodeOperation needs its own toString overload; without one it
    // would convert back to the variant and recurse here endlessly.
    return std::visit([](const auto& op) { return toString(op); }, operation);
}

} // namespace orv
