/*
 * Encodes text as Code 128, switching between code sets A, B and C to save symbols. chooseSets()
 * scans the text from its end to its start and collects values in reverse, then convert() adds the
 * check value and the stop pattern. In GS1 mode replaceAi() first turns bracketed identifiers into
 * FNC1 and their content, for drawing, checking and caption alike.
 */
#include "barcode/barcode_code128.h"

#include "barcode/barcode_exception.h"
#include "barcode/barcode_patterns.h"

#include <algorithm>
#include <array>

namespace orv {

namespace {

// ISO/IEC 15417 bar and space widths of the values 0 to 106.
constexpr std::array<std::string_view, 107> kWidths = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232", "233111",
};

constexpr auto kPatterns = [] {
    std::array<std::uint32_t, 107> patterns{};
    for (std::size_t v = 0; v < kWidths.size(); ++v)
        patterns[v] = patternFromWidths(kWidths[v]);
    return patterns;
}();

// A short table would still compile, with empty strings at its end. Comparing the last row catches
// that.
static_assert(kPatterns[106] == patternFromWidths("233111"));

constexpr int kStop = 106;
// A switch value is read in the set being left, so 101 can also be function 0xFD within set A, and
// 100 the same within set B.
constexpr int kCodeA = 101;
constexpr int kCodeB = 100;
constexpr int kCodeC = 99;
constexpr int kStartA = 103;

enum Set : unsigned
{
    SetA = 1,
    SetB = 2,
    SetC = 4
};

bool isFunction(char16_t c)
{
    return c >= 0xFA && c <= 0xFD;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Control characters follow the printable ones: tab (9) becomes 73, the letter A (65) becomes 33.
// chooseSets() has already ruled out characters above 95 other than the functions.
int valueInA(char16_t c)
{
    switch (c) {
    case 0xFA:
        return 102;
    case 0xFB:
        return 97;
    case 0xFC:
        return 96;
    case 0xFD:
        return 101;
    default:
        return c < 32 ? c + 64 : c - 32;
    }
}

int valueInB(char16_t c)
{
    switch (c) {
    case 0xFA:
        return 102;
    case 0xFB:
        return 97;
    case 0xFC:
        return 96;
    case 0xFD:
        return 100;
    default:
        return c - 32;
    }
}

// '.' of an ECMAScript pattern does not match line terminators.
bool isLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

BarcodeCode128::BarcodeCode128(bool useCode128A, bool useCode128B, bool useCode128C, bool isGs1)
    : m_useA(useCode128A)
    , m_useB(useCode128B)
    , m_useC(useCode128C)
    , m_isGs1(isGs1)
{
    if (m_useB)
        m_charSet = m_charSet | BarcodeCharSet::range(32, 127);
    if (m_useA)
        m_charSet = m_charSet | BarcodeCharSet::range(0, 95);
    if (m_useC)
        m_charSet = m_charSet | BarcodeCharSet::range('0', '9');
    // 0xFA has a value in all three sets, while 0xFB to 0xFD can be written only in A or B.
    m_charSet.insert(0xFA);
    if (m_useA || m_useB)
        m_charSet = m_charSet | BarcodeCharSet::range(0xFB, 0xFD);
    if (m_isGs1)
        m_charSet = m_charSet | BarcodeCharSet("()");
}

QString BarcodeCode128::name() const
{
    return m_isGs1 ? QStringLiteral("GS1 128") : QStringLiteral("CODE 128");
}

// Turns "(01)0950" into FNC1, "01" and "0950", with a space after "01" in the caption. Brackets
// need at least one character between them, hence the search from i + 2; an opening bracket
// without a match is copied as it is.
QString BarcodeCode128::replaceAi(const QString& data, bool caption)
{
    QString out;
    out.reserve(data.size() + 4);
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == u'(' && i + 1 < n && !isLineTerminator(data[i + 1])) {
            qsizetype j = i + 2;
            while (j < n && data[j] != u')' && !isLineTerminator(data[j]))
                ++j;
            if (j < n && data[j] == u')') {
                out += QChar(kFnc1);
                out += QStringView(data).mid(i + 1, j - i - 1);
                if (caption)
                    out += QLatin1Char(' ');
                i = j;
                continue;
            }
        }
        out += data[i];
    }
    return out;
}

// The open run is the runLength characters right of i, and runMask holds the sets that can write
// all of it. With all sets enabled "A12345B" gives 103, 33, 99, 12, 34, 101, 21, 34: start A, the
// letter, set C for two pairs, then back to A for "5B".
std::vector<int> BarcodeCode128::chooseSets(const QString& text) const
{
    const auto* codes = reinterpret_cast<const char16_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    std::vector<int> collected;
    collected.reserve(static_cast<std::size_t>(length) + 8);

    unsigned runMask = 0; // M
    int runLength = 0;    // N
    int digits = 0;       // D
    unsigned current = 0; // S

    const auto wholeText = [&] { return unableToEncode(text); };
    // Writes the characters from `from` on, last one first. If the text to their right uses
    // another set, its switch code goes in before them and so stands between the two once the list
    // is reversed. digits is read here too, so callers adjust it first.
    const auto flush = [&](int count, int from, unsigned mask) {
        unsigned set = 0;
        if ((mask & SetC) && digits % 2 == 0)
            set = SetC;
        else if (mask & SetA)
            set = SetA;
        else if (mask & SetB)
            set = SetB;
        else
            throw wholeText();
        if (current != 0 && current != set)
            collected.push_back(current == SetA ? kCodeA : current == SetB ? kCodeB : kCodeC);
        current = set;
        for (int i = from + count - 1; i >= from;) {
            const char16_t c = codes[i];
            if (set == SetC) {
                if (c == kFnc1) {
                    collected.push_back(102);
                    --i;
                } else {
                    // A run that does not pair up would read before its start; no code set fits it.
                    if (i - 1 < from)
                        throw wholeText();
                    collected.push_back((codes[i - 1] - u'0') * 10 + (c - u'0'));
                    i -= 2;
                }
            } else {
                collected.push_back(set == SetA ? valueInA(c) : valueInB(c));
                --i;
            }
        }
    };

    for (int i = length - 1; i >= 0; --i) {
        const char16_t c = codes[i];
        unsigned mask = 0;
        if (m_useA && (c <= 95 || isFunction(c)))
            mask |= SetA;
        if (m_useB && ((c >= 32 && c <= 127) || isFunction(c)))
            mask |= SetB;
        if (c == kFnc1 || (m_useC && isDigit(c)))
            mask |= SetC;
        if (mask == 0)
            throw unableToEncode(QString(QChar(c)));

        if (isDigit(c) && (mask & SetC)) {
            ++digits;
        } else if (c == kFnc1) {
            // FNC1 is written with the run to its right, and digits are counted afresh on its
            // left.
            ++runLength;
            flush(runLength, i, runMask);
            runLength = 0;
            digits = 0;
            continue;
        } else {
            // Within the text set C pays off from four digits. With an odd count the rightmost
            // digit goes to the run on its right, so the pairs start at the first digit.
            if (digits >= 4) {
                if (digits % 2 != 0)
                    --digits;
                if (runLength > digits) {
                    const unsigned rest = runMask & (SetA | SetB);
                    if (rest == 0)
                        throw wholeText();
                    flush(runLength - digits, i + digits + 1, rest);
                    runLength = digits;
                }
                runMask = SetC;
                flush(digits, i + 1, runMask);
                runMask = 0;
                runLength = 0;
            }
            digits = 0;
        }

        if (runMask == 0) {
            runMask = mask;
        } else if (runMask & mask) {
            runMask &= mask;
        } else {
            flush(runLength, i + 1, runMask);
            runLength = 0;
            runMask = mask;
        }
        ++runLength;
    }

    // At the start two digits are enough, since the start code selects set C without a switch.
    // "123" puts the 3 in set A and gives 105, 12, 101, 19.
    if (digits >= 2) {
        if (digits % 2 != 0) {
            flush(runLength - digits + 1, digits - 1, runMask);
            --digits;
        } else if (digits < runLength) {
            flush(runLength - digits, digits, runMask);
        }
        runMask = SetC;
        runLength = digits;
    }
    if (runLength > 0)
        flush(runLength, 0, runMask);
    if (current != 0)
        collected.push_back(current == SetA ? kStartA : current == SetB ? kStartA + 1 : kStartA + 2);
    std::reverse(collected.begin(), collected.end());
    return collected;
}

std::vector<int> BarcodeCode128::values(const QString& data) const
{
    return chooseSets(m_isGs1 ? replaceAi(data, false) : data);
}

void BarcodeCode128::verifyBytes(const QByteArray& data) const
{
    // Brackets are replaced first, so the check sees the characters that convert() will draw.
    const QString text = m_isGs1 ? replaceAi(decodeUtf8(data), false) : decodeUtf8(data);
    // The set choice runs on the full character codes, so a character above U+00FF is refused here
    // rather than passing as the byte of its low eight bits and failing only when drawn.
    (void)chooseSets(text);
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(text[i].unicode() & 0xFF);
    verifyBaseBytes(bytes);
}

BarcodeModules BarcodeCode128::convert(const QString& data) const
{
    const std::vector<int> symbol = values(data);
    if (symbol.empty())
        return {};
    // The 24 covers the check symbol, the stop pattern and the closing bar: 11 + 11 + 2.
    BarcodeModules modules(symbol.size() * 11 + 24);
    // The start value counts once and each later value by its position. For 105, 12, 101, 19 the
    // sum goes 105, 14, 10, 67, so 67 is drawn.
    int check = symbol[0];
    for (std::size_t i = 0; i < symbol.size(); ++i) {
        if (i > 0)
            check = (check + static_cast<int>(i) * symbol[i]) % 103;
        modules.add(kPatterns[static_cast<std::size_t>(symbol[i])], 11);
    }
    modules.add(kPatterns[static_cast<std::size_t>(check % 103)], 11);
    modules.add(kPatterns[kStop], 11);
    // The stop pattern ends in a space, so a bar of two modules has to close the symbol.
    modules.add(0b11, 2);
    return modules;
}

void BarcodeCode128::makeText(const QString& data,
                              double captionWidth,
                              double height,
                              double fontHeight,
                              double lineWidth,
                              bool below,
                              BarcodeTextAlign textAlign,
                              BarcodeSink& sink) const
{
    QString caption = m_isGs1 ? replaceAi(data, true) : data;
    // Function characters become spaces before the ends are trimmed, so the FNC1 that opens a GS1
    // text leaves no gap: "(01)0950" is captioned "01 0950".
    for (QChar& c : caption)
        if (c.unicode() < 0x20 || c.unicode() > 0x7F)
            c = QLatin1Char(' ');
    int first = 0;
    int last = static_cast<int>(caption.size());
    while (first < last && caption[first] == u' ')
        ++first;
    while (last > first && caption[last - 1] == u' ')
        --last;
    Barcode1D::makeText(caption.mid(first, last - first),
                        captionWidth,
                        height,
                        fontHeight,
                        lineWidth,
                        below,
                        textAlign,
                        sink);
}

} // namespace orv
