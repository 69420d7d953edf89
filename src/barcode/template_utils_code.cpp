/*
 * Tests whether a text could suit a code type, mostly by its characters alone. Two helpers fail at
 * the first character outside a set or a range, so the empty text passes the checks that rest on
 * them alone. The UPC-E check instead expands the number to UPC-A and tests the length and check
 * digit there.
 */
#include "barcode/template_utils_code.h"

#include "barcode/barcode_ean.h"
#include "barcode/barcode_upc_e.h"

#include <algorithm>
#include <string_view>

namespace orv::TemplateUtils {

namespace {

bool allIn(const QString& text, std::u16string_view chars)
{
    for (const QChar c : text)
        if (chars.find(c.unicode()) == std::u16string_view::npos)
            return false;
    return true;
}

bool allInRange(const QString& text, char16_t first, char16_t last)
{
    for (const QChar c : text)
        if (c.unicode() < first || c.unicode() > last)
            return false;
    return true;
}

} // namespace

bool checkUpcA(const QString& text)
{
    return allInRange(text, u'0', u'9');
}

bool checkCode39(const QString& text)
{
    return allIn(text, u"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ-.$/+%");
}

bool checkCodeBar(const QString& text)
{
    return allIn(text, u"0123456789-$:/.+");
}

bool checkRm4scc(const QString& text)
{
    return allIn(text, u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

bool checkCode128(const QString& text, bool allowA, bool allowB, bool allowC)
{
    return (allowA && checkCode128A(text)) || (allowB && checkCode128B(text))
           || (allowC && checkCode128C(text));
}

bool checkCode128A(const QString& text)
{
    return allInRange(text, 0x00, 0x5F);
}

bool checkCode128B(const QString& text)
{
    return allInRange(text, 0x20, 0x7F);
}

bool checkCode128C(const QString& text)
{
    // Set C encodes digits in pairs, so 1234 passes and 123 does not.
    return text.size() % 2 == 0 && checkUpcA(text);
}

bool isContainChinese(const QString& text)
{
    return std::any_of(
            text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5; });
}

bool checkLength(const QString& text, int n)
{
    // One character short means the check digit is still absent, so there is nothing to compare.
    if (text.size() == n - 1)
        return true;
    return text.size() == n && text[n - 1] == QChar(BarcodeEan::modulo10(QStringView(text).left(n - 1)));
}

QString checkSumModulo10(const QString& digits)
{
    return QString(QChar(BarcodeEan::modulo10(digits)));
}

bool checkUPCE(const QString& text)
{
    if (text.size() < 6 || text.size() > 8)
        return false;
    // A number that cannot be expanded comes back empty, which is neither 11 nor 12 characters
    // long, so it fails here without a separate test.
    return checkLength(upceToUpca(text), 12);
}

QString upceToUpca(const QString& text)
{
    return BarcodeUpcE::expand(text).value_or(QString());
}

} // namespace orv::TemplateUtils
