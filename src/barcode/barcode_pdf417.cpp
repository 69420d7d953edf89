/*
 * Encodes bytes as a PDF417 symbol, a stack of rows built from 17-module codewords.
 * highLevelEncode splits the data into numeric, text and byte runs and turns them into codewords;
 * calcDimensions then picks columns and rows for these plus the check codewords. convert puts a
 * length codeword in front, pads to fill the grid, appends the result of errorCorrection and draws
 * each row between its start, indicator and stop patterns. The order matters, because the length
 * and the check codewords both cover the padding.
 */
#include "barcode/barcode_pdf417.h"

#include "barcode/barcode_every_byte.h"
#include "barcode/barcode_exception.h"
#include "barcode/module_grid.h"
#include "barcode/pdf417_tables.h"

#include <array>
#include <cmath>

namespace orv {

namespace {

enum class SubMode
{
    Upper,
    Lower,
    Mixed,
    Punct
};

// Content codewords stay below 900 in all three modes, so values from 900 up can serve as mode
// switches. As padding, 900 selects text mode and adds no character.
constexpr int kLatchText = 900;
constexpr int kLatchByte = 901;
constexpr int kLatchNumeric = 902;
constexpr int kShiftByte = 913;
constexpr int kLatchByte6 = 924;
constexpr int kPadding = 900;
constexpr int kMinColumns = 2;
constexpr int kMaxColumns = 30;
constexpr int kMinRows = 3; // ISO/IEC 15438 allows no fewer rows
constexpr int kMaxRows = 60;
constexpr int kMaxCodewords = 928; // every codeword of the symbol, check codewords included

// Indexed by byte, giving the value of that character in the sub-mode. Some characters, such as
// the comma, are in both tables, and encodeText prefers mixed unless it is already in Punct.
struct SubModeTables
{
    std::array<std::int8_t, 256> mixed{};
    std::array<std::int8_t, 256> punct{};

    SubModeTables()
    {
        mixed.fill(-1);
        punct.fill(-1);
        // Text compaction sub-mode tables of ISO/IEC 15438; -1 marks the values that are mode changes.
        constexpr std::array<int, 25> mixedValues = {'0', '1', '2',  '3',  '4', '5', '6', '7', '8',
                                                     '9', '&', '\r', '\t', ',', ':', '#', '-', '.',
                                                     '$', '/', '+',  '%',  '*', '=', '^'};
        constexpr std::array<int, 29> punctValues = {';', '<',  '>',  '@', '[', '\\', ']', '_', '`', '~',
                                                     '!', '\r', '\t', ',', ':', '\n', '-', '.', '$', '/',
                                                     '"', '|',  '*',  '(', ')', '?',  '{', '}', '\''};
        for (std::size_t i = 0; i < mixedValues.size(); ++i)
            mixed[static_cast<std::size_t>(mixedValues[i])] = static_cast<std::int8_t>(i);
        mixed[' '] = 26;
        for (std::size_t i = 0; i < punctValues.size(); ++i)
            punct[static_cast<std::size_t>(punctValues[i])] = static_cast<std::int8_t>(i);
    }
};

const SubModeTables& tables()
{
    static const SubModeTables t;
    return t;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isText(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 126);
}

bool isMixed(unsigned char c)
{
    return tables().mixed[c] >= 0;
}

bool isPunctuation(unsigned char c)
{
    return tables().punct[c] >= 0;
}

using Bytes = const unsigned char*;

int digitCount(Bytes data, int start, int end)
{
    int i = start;
    while (i < end && isDigit(data[i]))
        ++i;
    return i - start;
}

// Digit runs shorter than 13 count as text; a longer one ends the run so that highLevelEncode can
// pack it as numeric. "AB12" counts 4.
int textCount(Bytes data, int start, int end)
{
    int i = start;
    while (i < end) {
        const int digits = digitCount(data, i, end);
        if (digits >= 13)
            break;
        if (digits > 0) {
            i += digits;
            continue;
        }
        if (!isText(data[i]))
            break;
        ++i;
    }
    return i - start;
}

// Five text characters amid other bytes stay in the byte run, since only six or more end it,
// although highLevelEncode starts a text run at five.
int binaryCount(Bytes data, int start, int end)
{
    int i = start;
    while (i < end) {
        if (digitCount(data, i, end) >= 13 || textCount(data, i, end) >= 6)
            break;
        ++i;
    }
    return i - start;
}

// A sub-mode change uses continue, so the same character is looked at again in the new sub-mode; i
// advances only once its value is written. From Upper, "Ab1" gives 0, 27, 1, 28, 1 and a filling
// 29, which pair up as the codewords 27, 58 and 59, and Mixed is returned for the next text run.
SubMode encodeText(Bytes data, int start, int count, SubMode subMode, std::vector<int>& out)
{
    const SubModeTables& t = tables();
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(count) * 2);
    int i = 0;
    while (i < count) {
        const unsigned char c = data[start + i];
        switch (subMode) {
        case SubMode::Upper:
            // Space is tested before isMixed, because the mixed table holds it too and would force
            // a needless latch.
            if (c == ' ') {
                values.push_back(26);
            } else if (c >= 'A' && c <= 'Z') {
                values.push_back(c - 'A');
            } else if (c >= 'a' && c <= 'z') {
                values.push_back(27);
                subMode = SubMode::Lower;
                continue;
            } else if (isMixed(c)) {
                values.push_back(28);
                subMode = SubMode::Mixed;
                continue;
            } else {
                values.push_back(29);
                values.push_back(t.punct[c]);
            }
            break;
        case SubMode::Lower:
            if (c == ' ') {
                values.push_back(26);
            } else if (c >= 'a' && c <= 'z') {
                values.push_back(c - 'a');
            } else if (c >= 'A' && c <= 'Z') {
                // Here 27 is a shift for one capital, so subMode stays Lower; in Upper the same
                // value latches.
                values.push_back(27);
                values.push_back(c - 'A');
            } else if (isMixed(c)) {
                values.push_back(28);
                subMode = SubMode::Mixed;
                continue;
            } else {
                values.push_back(29);
                values.push_back(t.punct[c]);
            }
            break;
        case SubMode::Mixed:
            if (isMixed(c)) {
                values.push_back(t.mixed[c]);
            } else if (c >= 'A' && c <= 'Z') {
                values.push_back(28);
                subMode = SubMode::Upper;
                continue;
            } else if (c >= 'a' && c <= 'z') {
                values.push_back(27);
                subMode = SubMode::Lower;
                // A latch pays off only when another punctuation character follows: "()" takes 25,
                // 23, 24 instead of 29, 23, 29, 24.
                continue;
            } else if (i + 1 < count && isPunctuation(data[start + i + 1])) {
                values.push_back(25);
                subMode = SubMode::Punct;
                continue;
            } else {
                values.push_back(29);
                values.push_back(t.punct[c]);
            }
            break;
        case SubMode::Punct:
            if (isPunctuation(c)) {
                values.push_back(t.punct[c]);
            } else {
                values.push_back(29);
                subMode = SubMode::Upper;
                continue;
            }
            break;
        }
        ++i;
    }
    // A codeword holds two values, so an odd count needs one more.
    if (values.size() % 2 != 0)
        values.push_back(29);
    for (std::size_t k = 0; k < values.size(); k += 2)
        out.push_back(30 * values[k] + values[k + 1]);
    return subMode;
}

// Each block of up to 44 digits is converted on its own, most significant codeword first. "900"
// becomes 1900 and is written as 2, 100.
void encodeNumeric(Bytes data, int start, int count, std::vector<int>& out)
{
    std::vector<int> digits;
    std::vector<int> group;
    for (int offset = 0; offset < count; offset += 44) {
        const int length = std::min(44, count - offset);
        // The leading 1 preserves leading zeros: "007" becomes 1007, written as 1, 107, and stays
        // distinct from "7".
        digits.assign(1, 1);
        for (int k = 0; k < length; ++k)
            digits.push_back(data[start + offset + k] - '0');
        // Repeated long division of the decimal number by 900 gives its base-900 digits, least first.
        group.clear();
        while (!(digits.size() == 1 && digits[0] == 0)) {
            int remainder = 0;
            std::vector<int> quotient;
            quotient.reserve(digits.size());
            for (const int d : digits) {
                const int value = remainder * 10 + d;
                const int q = value / 900;
                remainder = value % 900;
                if (!quotient.empty() || q != 0)
                    quotient.push_back(q);
            }
            group.push_back(remainder);
            // An empty quotient means zero, and the loop ends only on a single 0.
            if (quotient.empty())
                quotient.push_back(0);
            digits.swap(quotient);
        }
        out.insert(out.end(), group.rbegin(), group.rend());
    }
}

// The marker tells a reader how to split the run: 913 covers one byte within text, 924 a length
// divisible by 6, 901 any other length. Seven bytes give 901, five codewords for the first six
// bytes and one for the last.
void encodeBinary(Bytes data, int start, int count, bool textMode, std::vector<int>& out)
{
    if (count == 1 && textMode)
        out.push_back(kShiftByte);
    else
        out.push_back(count % 6 == 0 ? kLatchByte6 : kLatchByte);
    int i = 0;
    if (count >= 6) {
        for (; i + 6 <= count; i += 6) {
            // Six bytes are below 2^48, which is less than 900^5, so five base-900 digits hold
            // them.
            std::uint64_t value = 0;
            for (int k = 0; k < 6; ++k)
                value = (value << 8) | data[start + i + k];
            std::array<int, 5> words{};
            for (int k = 4; k >= 0; --k) {
                words[static_cast<std::size_t>(k)] = static_cast<int>(value % 900);
                value /= 900;
            }
            out.insert(out.end(), words.begin(), words.end());
        }
    }
    for (; i < count; ++i)
        out.push_back(data[start + i]);
}

struct Dimensions
{
    int columns;
    int rows;
};

// Widening the symbol raises its ratio, so the search stops once a step no longer gets closer to
// the preferred one. For 20 codewords, a row factor of 3 and a preferred ratio of 3, 2 columns by
// 10 rows gives 3.43 and 3 by 7 gives 5.71, so 2 by 10 is chosen.
Dimensions calcDimensions(int dataCount, int checkCount, double rowHeightFactor, double preferredRatio)
{
    const int n = dataCount + checkCount + 1;
    std::optional<Dimensions> best;
    double bestRatio = 0;
    for (int c = kMinColumns; c <= kMaxColumns; ++c) {
        const int r = (n + c - 1) / c;
        if (r < kMinRows)
            break;
        if (r > kMaxRows || r * c > kMaxCodewords)
            continue;
        const double ratio = (17.0 * c + 69) / (r * rowHeightFactor);
        if (std::abs(ratio - preferredRatio) >= std::abs(bestRatio - preferredRatio))
            break;
        best = Dimensions{c, r};
        bestRatio = ratio;
    }
    if (best)
        return *best;
    // Very small symbols end here: 4 codewords in 2 columns need only 2 rows, which becomes 3.
    return Dimensions{kMinColumns, std::max((n + 1) / 2, kMinRows)};
}

// Highest bit first, the reverse of BarcodeModules::add, so patterns cannot be exchanged between
// the two.
void addBits(std::vector<std::uint8_t>& row, std::uint32_t value, int count)
{
    for (int b = count - 1; b >= 0; --b)
        row.push_back(static_cast<std::uint8_t>((value >> b) & 1));
}

} // namespace

namespace pdf417 {

std::vector<int> highLevelEncode(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<Bytes>(data.constData());
    const auto end = static_cast<int>(data.size());
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(end));
    // A symbol starts in text mode with capitals, so leading text needs no latch.
    bool textMode = true;
    SubMode subMode = SubMode::Upper;
    int i = 0;
    while (i < end) {
        const int digits = digitCount(bytes, i, end);
        if (digits >= 13 || digits == end - i) {
            out.push_back(kLatchNumeric);
            encodeNumeric(bytes, i, digits, out);
            textMode = false;
            subMode = SubMode::Upper;
            i += digits;
            continue;
        }
        const int text = textCount(bytes, i, end);
        if (text >= 5 || text == end - i) {
            if (!textMode) {
                out.push_back(kLatchText);
                subMode = SubMode::Upper;
            }
            subMode = encodeText(bytes, i, text, subMode, out);
            textMode = true;
            i += text;
            continue;
        }
        const int binary = std::max(1, binaryCount(bytes, i, end));
        // A single byte in text mode is only shifted, so the mode and sub-mode survive it. The
        // state must change before the call, as encodeBinary picks its marker from textMode.
        if (!(binary == 1 && textMode)) {
            textMode = false;
            subMode = SubMode::Upper;
        }
        encodeBinary(bytes, i, binary, textMode, out);
        i += binary;
    }
    return out;
}

// Divides the codewords by the level's generator polynomial modulo 929, keeping the remainder in
// e. The input must already hold the length codeword and the padding.
std::vector<int> errorCorrection(Pdf417SecurityLevel level, const std::vector<int>& codewords)
{
    const int k = 2 << static_cast<int>(level);
    // The levels lie one after another in the table, so k - 2 skips the lower ones: for k = 8 that
    // is 2 + 4 = 6.
    const std::uint16_t* coefficients = pdf417::kErrorCorrectionCoefficients.data() + (k - 2);
    std::vector<int> e(static_cast<std::size_t>(k), 0);
    for (const int d : codewords) {
        const int t1 = (d + e[static_cast<std::size_t>(k - 1)]) % 929;
        for (int j = k - 1; j >= 1; --j) {
            const int t2 = (t1 * coefficients[j]) % 929;
            e[static_cast<std::size_t>(j)] = (e[static_cast<std::size_t>(j - 1)] + 929 - t2) % 929;
        }
        e[0] = (929 - (t1 * coefficients[0]) % 929) % 929;
    }
    std::vector<int> check(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        const int v = e[static_cast<std::size_t>(k - 1 - j)];
        // The remainder is negated modulo 929; zero is kept apart because 929 is not a codeword.
        check[static_cast<std::size_t>(j)] = v == 0 ? 0 : 929 - v;
    }
    return check;
}

} // namespace pdf417

const BarcodeCharSet& BarcodePDF417::charSet() const
{
    return everyByte();
}

Barcode2DMatrix BarcodePDF417::convert(const QByteArray& data) const
{
    const std::vector<int> dataWords = pdf417::highLevelEncode(data);
    const Pdf417SecurityLevel level = m_securityLevel;
    const int levelNumber = static_cast<int>(level);
    const int checkCount = 2 << levelNumber;
    const auto dataCount = static_cast<int>(dataWords.size());
    const Dimensions size = calcDimensions(dataCount, checkCount, m_rowHeightFactor, m_preferredRatio);
    const int cells = size.columns * size.rows;
    // Oversized data is caught here: 1000 codewords fit no grid, so calcDimensions falls back to 2
    // columns by 500 rows.
    if (size.columns < kMinColumns || size.columns > kMaxColumns || size.rows < kMinRows
        || size.rows > kMaxRows || cells > kMaxCodewords || dataCount + checkCount + 1 > cells) {
        throw BarcodeException(QStringLiteral("Unable to fit data in barcode"));
    }

    const int padding = cells - (dataCount + checkCount + 1);
    std::vector<int> codewords;
    codewords.reserve(static_cast<std::size_t>(cells));
    // The length counts itself, the data and the padding, but not the check codewords.
    codewords.push_back(dataCount + padding + 1);
    codewords.insert(codewords.end(), dataWords.begin(), dataWords.end());
    codewords.insert(codewords.end(), static_cast<std::size_t>(padding), kPadding);
    const std::vector<int> check = pdf417::errorCorrection(level, codewords);
    codewords.insert(codewords.end(), check.begin(), check.end());

    constexpr std::uint32_t kStart = 0x1fea8; // 8 1 1 1 1 1 1 3
    constexpr std::uint32_t kStop = 0x3fa29;  // 7 1 1 3 1 1 1 2 1
    const int width = 17 * size.columns + 69;
    ModuleGrid grid(width, size.rows);
    std::vector<std::uint8_t> row;
    row.reserve(static_cast<std::size_t>(width));
    for (int y = 0; y < size.rows; ++y) {
        // Neighbouring rows use different pattern sets, repeating every three rows. The indicators
        // spread the row count, column count and level over such a group: with 10 rows, 4 columns
        // and level 2, row 4 has g = 30, left 36 and right 33.
        const int cluster = y % 3;
        const int g = 30 * (y / 3);
        int left = 0;
        int right = 0;
        switch (cluster) {
        case 0:
            left = g + (size.rows - 1) / 3;
            right = g + size.columns - 1;
            break;
        case 1:
            left = g + 3 * levelNumber + (size.rows - 1) % 3;
            right = g + (size.rows - 1) / 3;
            break;
        default:
            left = g + size.columns - 1;
            right = g + 3 * levelNumber + (size.rows - 1) % 3;
            break;
        }
        const auto& patterns = pdf417::kCodewordPatterns[static_cast<std::size_t>(cluster)];
        row.clear();
        addBits(row, kStart, 17);
        addBits(row, patterns[static_cast<std::size_t>(left)], 17);
        for (int x = 0; x < size.columns; ++x)
            addBits(row,
                    patterns[static_cast<std::size_t>(
                            codewords[static_cast<std::size_t>(y * size.columns + x)])],
                    17);
        addBits(row, patterns[static_cast<std::size_t>(right)], 17);
        addBits(row, kStop, 18);
        // The four fixed patterns take 69 modules and each column 17, so a row is exactly width
        // long and cannot spill into the next.
        std::copy(row.begin(), row.end(), grid.modules.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return grid.toMatrix(m_rowHeightFactor);
}

} // namespace orv
