/*
 * Converts between UPC-E and UPC-A numbers and draws the six-digit symbol. Input shorter than nine
 * characters is taken as UPC-E and expanded to twelve digits; from there convert, makeText and
 * verifyBytes all go through checkLength and upcaToUpce, so a number that cannot be folded into
 * six digits throws. The number system and the check digit get no bars of their own: the choice of
 * number set for the six digits carries them.
 */
#include "barcode/barcode_upc_e.h"

#include "barcode/barcode_exception.h"
#include "barcode/barcode_patterns.h"

#include <algorithm>
#include <array>

namespace orv {

namespace {

// Parity of the six digits by the check digit for number system 0; bit k set: digit k + 1 in number set A.
constexpr std::array<std::uint32_t, 10> kParity = {
        patternFromModules("000111"),
        patternFromModules("001011"),
        patternFromModules("001101"),
        patternFromModules("001110"),
        patternFromModules("010011"),
        patternFromModules("011001"),
        patternFromModules("011100"),
        patternFromModules("010101"),
        patternFromModules("010110"),
        patternFromModules("011010"),
};

// 56 is 0b111000: the first character lands in bit 0, so digits 4 to 6 are in set A.
static_assert(kParity[0] == 56);

// True for an empty string too, so callers test the length as well. Only ASCII digits pass.
bool allDigits(QStringView s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// Six digits are the body alone with number system 0, seven put the system in front, and eight end
// with a check digit, which is taken over as given. The last body digit tells where the zeros go:
// 425261 ends in 1, so 42, 1, 0000 and 526 follow the system, giving 04210000526 and check digit
// 4.
std::optional<QString> BarcodeUpcE::expand(const QString& data)
{
    if (data.size() < 6 || data.size() > 8 || !allDigits(data))
        return std::nullopt;
    const QChar system = data.size() == 6 ? QLatin1Char('0') : data[0];
    if (system != u'0' && system != u'1')
        return std::nullopt;
    const QStringView body = QStringView(data).mid(data.size() == 6 ? 0 : 1, 6);
    const QChar d6 = body[5];
    QString number;
    number.reserve(12);
    number += system;
    if (d6 == u'0' || d6 == u'1' || d6 == u'2') {
        number += body.mid(0, 2);
        number += d6;
        number += QStringLiteral("0000");
        number += body.mid(2, 3);
    } else if (d6 == u'3') {
        number += body.mid(0, 3);
        number += QStringLiteral("00000");
        number += body.mid(3, 2);
    } else if (d6 == u'4') {
        number += body.mid(0, 4);
        number += QStringLiteral("00000");
        number += body[4];
    } else {
        number += body.mid(0, 5);
        number += QStringLiteral("0000");
        number += d6;
    }
    number += data.size() == 8 ? data[7] : QChar(modulo10(number));
    return number;
}

QString BarcodeUpcE::upceToUpca(const QString& data) const
{
    if (std::optional<QString> number = expand(data))
        return *number;
    // The number system is named only when the body itself is well formed.
    const bool wellFormed = data.size() >= 6 && data.size() <= 8 && allDigits(data);
    const QString shown = wellFormed ? data.mid(data.size() == 6 ? 0 : 1, 6) : data;
    throw BarcodeException(QStringLiteral("Unable to convert \"%1\" to UPC A Barcode").arg(shown));
}

QString BarcodeUpcE::upcaToUpce(const QString& data) const
{
    if (data.size() == 12 && allDigits(data) && (data[0] == u'0' || data[0] == u'1')) {
        const QChar* m = data.constData() + 1; // manufacturer M1 to M5
        const QChar* p = data.constData() + 6; // product P1 to P5
        const auto zeros = [](const QChar* from, int count) {
            return std::all_of(from, from + count, [](QChar c) { return c == u'0'; });
        };
        std::array<QChar, 6> six{};
        bool folded = true;
        // The cases overlap, and their order picks one form: manufacturer 12000 with product 00001
        // fits the first two and gives 120010, not 120013. Later tests lean on this order: the
        // second succeeds only with M3 above 2, the last only with M5 other than 0.
        if (zeros(m + 3, 2) && m[2] <= u'2' && zeros(p, 2))
            six = {m[0], m[1], p[2], p[3], p[4], m[2]};
        else if (zeros(m + 3, 2) && zeros(p, 3))
            six = {m[0], m[1], m[2], p[3], p[4], QLatin1Char('3')};
        else if (m[4] == u'0' && zeros(p, 4))
            six = {m[0], m[1], m[2], m[3], p[4], QLatin1Char('4')};
        else if (zeros(p, 4) && p[4] >= u'5')
            six = {m[0], m[1], m[2], m[3], m[4], p[4]};
        else
            folded = false;
        if (folded)
            return QString(six.data(), 6);
    }
    throw BarcodeException(QStringLiteral("Unable to convert \"%1\" to %2 Barcode").arg(data, name()));
}

// Nine or more characters pass through unchanged, for the caller to check.
QString BarcodeUpcE::expanded(const QString& data) const
{
    return data.size() < 9 ? upceToUpca(data) : data;
}

BarcodeModules BarcodeUpcE::convert(const QString& data) const
{
    const QString t = checkLength(expanded(data), 12);
    // Short input is folded again from its expansion, so an equivalent form may come out: 120013
    // is drawn as 120010.
    const QString six = upcaToUpce(t);
    std::uint32_t parity = kParity[static_cast<std::size_t>(digitAt(t[11]))];
    // Number system 1 uses the opposite sets: for check digit 0, parity 56 (111000) becomes 7
    // (000111). The mask drops the bits above the six digits.
    if (t[0] != u'0')
        parity = ~parity & 0x3F;
    // 3 modules of start guard, 6 * 7 for the digits and 6 of end guard.
    BarcodeModules modules(51);
    modules.add(0b101, 3);
    for (int k = 0; k < 6; ++k) {
        const int d = digitAt(six[k]);
        modules.add((parity >> k) & 1 ? patternL(d) : patternG(d), 7);
    }
    modules.add(patternFromModules("010101"), 6);
    return modules;
}

void BarcodeUpcE::verifyBytes(const QByteArray& data) const
{
    const QString number = expanded(decodeUtf8(data));
    // Expansion yields twelve digits, so this refuses only input of nine or ten characters.
    if (number.size() < 11)
        throw BarcodeException(QStringLiteral("Unable to encode \"%1\", minimum length is 11 for %2 Barcode")
                                       .arg(number, name()));
    (void)upcaToUpce(checkLength(number, 12));
    // The base check gets the expanded number, not the bytes passed in; the folding before it is
    // called only for its exception.
    verifyBaseBytes(number.toUtf8());
}

void BarcodeUpcE::makeText(const QString& data,
                           double captionWidth,
                           double height,
                           double fontHeight,
                           double lineWidth,
                           bool below,
                           BarcodeTextAlign /*textAlign*/,
                           BarcodeSink& sink) const
{
    const QString t = checkLength(expanded(data), 12);
    const QString six = upcaToUpce(t);
    const double m = lineWidth;
    const double f = fontHeight;
    addText(sink, oneChar(t[0]), 0, f - m, height, f, below, BarcodeTextAlign::Right);
    addDigitCells(sink, six, f + 3 * m, m, height, f, below);
    addText(sink, oneChar(t[11]), captionWidth - f + m, f - m, height, f, below, BarcodeTextAlign::Left);
}

double BarcodeUpcE::getHeight(int index,
                              int count,
                              double /*width*/,
                              double availableHeight,
                              double fontHeight,
                              double padding,
                              bool drawText) const
{
    // The start guard covers modules 0 to 2, and the end guard begins at 3 + 42 = 45.
    const bool guard = index + count < 4 || index > 44;
    return guardHeight(guard, availableHeight, fontHeight, padding, drawText);
}

double BarcodeUpcE::marginLeft(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

double BarcodeUpcE::marginRight(bool drawText, double /*width*/, double fontHeight) const
{
    return drawText ? fontHeight : 0;
}

} // namespace orv
