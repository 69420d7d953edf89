/*
 * Supplies the parts that EAN-style symbologies share: digit patterns, check digit handling, the
 * guarded module sequence and caption placement. Number set A is given as module strings, and sets
 * C and B are derived from it at compile time. A length check completes or verifies the check
 * digit, after which guardedModules can turn the full digit string into bars. Caption helpers use
 * the same seven modules per digit as the bars.
 */
#include "barcode/barcode_ean.h"

#include "barcode/barcode_exception.h"
#include "barcode/barcode_patterns.h"

namespace orv {

namespace {

// Number set A (odd parity) of each digit, modules left to right.
constexpr std::array<std::uint32_t, 10> kL = {
        patternFromModules("0001101"),
        patternFromModules("0011001"),
        patternFromModules("0010011"),
        patternFromModules("0111101"),
        patternFromModules("0100011"),
        patternFromModules("0110001"),
        patternFromModules("0101111"),
        patternFromModules("0111011"),
        patternFromModules("0110111"),
        patternFromModules("0001011"),
};

// Mirrors the seven modules, swapping bit 0 with bit 6, bit 1 with bit 5 and so on.
constexpr std::uint32_t reverse7(std::uint32_t p)
{
    std::uint32_t r = 0;
    for (int i = 0; i < 7; ++i)
        if (p & (1u << i))
            r |= 1u << (6 - i);
    return r;
}

// Number set C is the complement of A, number set B is C reversed.
constexpr auto kR = [] {
    std::array<std::uint32_t, 10> r{};
    for (std::size_t d = 0; d < 10; ++d)
        r[d] = ~kL[d] & 0x7F;
    return r;
}();

constexpr auto kG = [] {
    std::array<std::uint32_t, 10> g{};
    for (std::size_t d = 0; d < 10; ++d)
        g[d] = reverse7(kR[d]);
    return g;
}();

// "0001101" sets bits 3, 4 and 6, giving 88. Its seven-bit complement is 39, and 39 reversed is
// 114.
static_assert(kL[0] == 88 && kG[0] == 114 && kR[0] == 39);

constexpr BarcodeCharSet kDigits = BarcodeCharSet::range('0', '9');

} // namespace

const BarcodeCharSet& BarcodeEan::charSet() const
{
    return kDigits;
}

// Weights alternate 3, 1, 3 from the rightmost digit, so one routine serves any length. "1234567"
// sums to 60 and gives "0"; "123456789012" sums to 92 and gives "8".
char16_t BarcodeEan::modulo10(QStringView data)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        sum += (data[i].unicode() - 48) * weight;
        weight = 4 - weight;
    }
    // Characters below "0" can make the sum negative, as this may run before the digits are
    // verified; adding 10 keeps the remainder within 0 to 9.
    const int r = ((sum % 10) + 10) % 10;
    return r == 0 ? u'0' : static_cast<char16_t>(u'0' + 10 - r);
}

QString BarcodeEan::checkSumModulo10(const QString& data) const
{
    return oneChar(QChar(modulo10(data)));
}

// Returns text of exactly the requested length or throws. With length 8, "1234567" gains its check
// digit and becomes "12345670", while eight characters are accepted unchanged if the last one
// matches.
QString BarcodeEan::checkLength(const QString& data, int length) const
{
    if (data.size() == length - 1)
        return data + checkSumModulo10(data);
    if (data.size() == length) {
        // fromRawData wraps the existing characters without copying, which works because data
        // outlives this temporary.
        const QString expected = checkSumModulo10(QString::fromRawData(data.constData(), length - 1));
        const QChar given = data[length - 1];
        if (expected == QString(given))
            return data;
        throw BarcodeException(
                QStringLiteral("Unable to encode \"%1\" to %2 Barcode, checksum \"%3\" should be \"%4\"")
                        .arg(data, name(), QString(given), expected));
    }
    throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to %2 Barcode, it is not %3 digits")
                                   .arg(data, name(), QString::number(length)));
}

// Just the exception matters here, so the completed text is discarded. Length and check digit are
// tested before the character set, so their error is reported first.
void BarcodeEan::verifyFixedLength(const QByteArray& data, int length) const
{
    (void)checkLength(decodeUtf8(data), length);
    verifyBaseBytes(data);
}

// Reads 2 × half digits of t beginning at from, so t must be at least that long. The 11 extra
// modules are the guards, 3 + 5 + 3: half = 6 gives 95 modules and half = 4 gives 67.
BarcodeModules BarcodeEan::guardedModules(const QString& t, int from, int half, std::uint32_t parity) const
{
    BarcodeModules modules(static_cast<std::size_t>(half) * 14 + 11);
    modules.add(0b101, 3);
    for (int k = 0; k < 2 * half; ++k) {
        if (k == half)
            modules.add(0b01010, 5);
        const int d = digitAt(t[from + k]);
        // Right-half digits use set C regardless of parity. In the left half, bit k of parity
        // selects set B for digit k, so parity 0 means set A throughout.
        if (k >= half)
            modules.add(patternR(d), 7);
        else
            modules.add((parity >> k) & 1 ? patternG(d) : patternL(d), 7);
    }
    modules.add(0b101, 3);
    return modules;
}

// The three pattern lookups do no range check; digitAt delivers the required 0 to 9 or throws.
std::uint32_t BarcodeEan::patternL(int digit)
{
    return kL[static_cast<std::size_t>(digit)];
}

std::uint32_t BarcodeEan::patternG(int digit)
{
    return kG[static_cast<std::size_t>(digit)];
}

std::uint32_t BarcodeEan::patternR(int digit)
{
    return kR[static_cast<std::size_t>(digit)];
}

int BarcodeEan::digitAt(QChar c) const
{
    if (c < u'0' || c > u'9')
        throw unableToEncode(QString(c));
    return c.unicode() - u'0';
}

void BarcodeEan::addText(BarcodeSink& sink,
                         const QString& text,
                         double left,
                         double width,
                         double height,
                         double fontHeight,
                         bool below,
                         BarcodeTextAlign align)
{
    BarcodeText t;
    t.left = left;
    t.top = below ? height - fontHeight : 0;
    t.width = width;
    t.height = fontHeight;
    t.text = text;
    t.align = align;
    sink.text(t);
}

// Gives each digit its own centred cell, seven modules wide like its bars. With a line width of 2,
// the third digit starts 28 to the right of left.
void BarcodeEan::addDigitCells(BarcodeSink& sink,
                               QStringView digits,
                               double left,
                               double lineWidth,
                               double height,
                               double fontHeight,
                               bool below)
{
    for (qsizetype k = 0; k < digits.size(); ++k)
        addText(sink,
                oneChar(digits[k]),
                left + static_cast<double>(k) * 7 * lineWidth,
                7 * lineWidth,
                height,
                fontHeight,
                below,
                BarcodeTextAlign::Center);
}

} // namespace orv
