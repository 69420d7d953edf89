/*
 * Turns bytes into an Aztec symbol, driven by convert(). highLevelEncode() searches for a short
 * bit string over five text modes and raw byte runs, stuffBits() cuts it into words, and
 * generateCheckWords() appends the Reed-Solomon words. The result is laid in layers around a
 * centre that states the layer and word counts. The size must be settled before the check words
 * are made, because it fixes both the word width and the number of bits to fill.
 */
#include "barcode/barcode_aztec.h"

#include "barcode/barcode_every_byte.h"
#include "barcode/barcode_exception.h"
#include "barcode/module_grid.h"
#include "barcode/reed_solomon.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orv {

namespace {

// The values index CharMap::code, kLatch and kShift, so their order must match the rows and
// columns of those tables.
enum Mode : int
{
    Upper,
    Lower,
    Digit,
    Mixed,
    Punct,
    ModeCount
};

constexpr int kMaxLayers = 32;
// Written as five bits in Upper, Lower and Mixed. In Punct 31 is the latch to Upper, and Digit
// codes have four bits, so addBinaryShiftChar() leaves those two modes first.
constexpr int kBinaryShift = 31;

struct CharMap
{
    std::array<std::array<std::int8_t, 256>, ModeCount> code{};

    CharMap()
    {
        // 0 is a real code, the shift to Punct, so bytes a mode cannot write need -1 and not the
        // zero the array starts with.
        for (auto& table : code)
            table.fill(-1);
        code[Upper][' '] = 1;
        code[Lower][' '] = 1;
        code[Digit][' '] = 1;
        for (int c = 'A'; c <= 'Z'; ++c)
            code[Upper][c] = static_cast<std::int8_t>(c - 'A' + 2);
        for (int c = 'a'; c <= 'z'; ++c)
            code[Lower][c] = static_cast<std::int8_t>(c - 'a' + 2);
        for (int c = '0'; c <= '9'; ++c)
            code[Digit][c] = static_cast<std::int8_t>(c - '0' + 2);
        code[Digit][','] = 12;
        code[Digit]['.'] = 13;
        code[Mixed][' '] = 1;
        for (int c = 1; c <= 13; ++c)
            code[Mixed][c] = static_cast<std::int8_t>(c + 1);
        for (int c = 27; c <= 31; ++c)
            code[Mixed][c] = static_cast<std::int8_t>(c - 12);
        constexpr std::array<int, 8> mixedTail = {64, 92, 94, 95, 96, 124, 126, 127};
        for (std::size_t i = 0; i < mixedTail.size(); ++i)
            code[Mixed][mixedTail[i]] = static_cast<std::int8_t>(20 + i);
        // Codes 2 to 5 get no byte here because they stand for byte pairs, which encode() detects
        // and hands to updateForPair().
        code[Punct]['\r'] = 1;
        for (int c = 33; c <= 47; ++c)
            code[Punct][c] = static_cast<std::int8_t>(c - 27);
        for (int c = 58; c <= 63; ++c)
            code[Punct][c] = static_cast<std::int8_t>(c - 37);
        constexpr std::array<int, 4> punctTail = {91, 93, 123, 125};
        for (std::size_t i = 0; i < punctTail.size(); ++i)
            code[Punct][punctTail[i]] = static_cast<std::int8_t>(27 + i);
    }
};

const CharMap& charMap()
{
    static const CharMap map;
    return map;
}

// Shortest latch sequence between modes as (width << 16) | value.
constexpr std::array<std::array<int, ModeCount>, ModeCount> kLatch = {{
        {0, (5 << 16) + 28, (5 << 16) + 30, (5 << 16) + 29, (10 << 16) + 958},
        {(9 << 16) + 494, 0, (5 << 16) + 30, (5 << 16) + 29, (10 << 16) + 958},
        {(4 << 16) + 14, (9 << 16) + 476, 0, (9 << 16) + 477, (14 << 16) + 15294},
        {(5 << 16) + 29, (5 << 16) + 28, (10 << 16) + 958, 0, (5 << 16) + 30},
        {(5 << 16) + 31, (10 << 16) + 1020, (10 << 16) + 1022, (10 << 16) + 1021, 0},
}};

// Shift codes; -1 where no shift exists.
constexpr std::array<std::array<int, ModeCount>, ModeCount> kShift = {{
        {-1, -1, -1, -1, 0},
        {28, -1, -1, -1, 0},
        {15, -1, -1, -1, 0},
        {-1, -1, -1, -1, 0},
        {-1, -1, -1, -1, -1},
}};

constexpr int latchWidth(int from, int to)
{
    return kLatch[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] >> 16;
}

// Tokens live in one arena per encoding and point back to their predecessor, so states share history.
struct Token
{
    // Index into the arena, -1 for the first token. An index stays valid when the vector grows,
    // where a pointer would not.
    int previous;
    int value; // start index for a binary-shift token
    int count; // bit width, or byte count for a binary-shift token
    bool binary;
};

// One way to encode the input so far. While binaryCount is above 0 a run of raw bytes is open:
// bitCount already includes it, but it has no token until endBinaryShift().
struct State
{
    int mode = Upper;
    int token = -1;
    int binaryCount = 0;
    int bitCount = 0;
};

class HighLevelEncoder
{
public:
    explicit HighLevelEncoder(const QByteArray& data)
        : m_data(data)
    {
        m_tokens.reserve(static_cast<std::size_t>(data.size()) * 8 + 16);
    }

    // Each state yields at least one successor, so the list never runs empty and min_element has a
    // state to find. Empty data leaves the starting state and gives no bits.
    std::vector<std::uint8_t> encode()
    {
        std::vector<State> states{State{}};
        std::vector<State> next;
        const auto size = static_cast<int>(m_data.size());
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_data.constData());
        for (int i = 0; i < size; ++i) {
            const int nextByte = i + 1 < size ? bytes[i + 1] : 0;
            int pairCode = 0;
            switch (bytes[i]) {
            case '\r':
                pairCode = nextByte == '\n' ? 2 : 0;
                break;
            case '.':
                pairCode = nextByte == ' ' ? 3 : 0;
                break;
            case ',':
                pairCode = nextByte == ' ' ? 4 : 0;
                break;
            case ':':
                pairCode = nextByte == ' ' ? 5 : 0;
                break;
            default:
                break;
            }
            next.clear();
            if (pairCode > 0) {
                for (const State& s : states)
                    updateForPair(s, i, pairCode, next);
                ++i;
            } else {
                for (const State& s : states)
                    updateForChar(s, i, bytes[i], next);
            }
            simplify(next, states);
        }
        const auto best = std::min_element(states.begin(), states.end(), [](const State& a, const State& b) {
            return a.bitCount < b.bitCount;
        });
        // A run still open at the end has no token yet, so it is closed before the chain is read.
        return toBits(endBinaryShift(*best, size));
    }

private:
    int add(int previous, int value, int count, bool binary = false)
    {
        m_tokens.push_back(Token{previous, value, count, binary});
        return static_cast<int>(m_tokens.size()) - 1;
    }

    // Changes the mode for good and writes one code in it. s must have no open binary run, because
    // resetting binaryCount would lose its bytes.
    State latchAndAppend(const State& s, int mode, int value)
    {
        State r = s;
        if (mode != s.mode) {
            const int latch = kLatch[static_cast<std::size_t>(s.mode)][static_cast<std::size_t>(mode)];
            r.token = add(r.token, latch & 0xFFFF, latch >> 16);
            r.bitCount += latch >> 16;
        }
        const int width = mode == Digit ? 4 : 5;
        r.token = add(r.token, value, width);
        r.bitCount += width;
        r.mode = mode;
        r.binaryCount = 0;
        return r;
    }

    // Borrows another mode for one code, so r.mode stays as it was. The shift code has the width
    // of the current mode; the value has five bits because kShift leads only to Upper and Punct.
    // From Digit that makes 4 + 5 = 9 bits.
    State shiftAndAppend(const State& s, int mode, int value)
    {
        State r = s;
        const int width = s.mode == Digit ? 4 : 5;
        r.token =
                add(r.token, kShift[static_cast<std::size_t>(s.mode)][static_cast<std::size_t>(mode)], width);
        r.token = add(r.token, value, 5);
        r.bitCount += width + 5;
        r.binaryCount = 0;
        return r;
    }

    State addBinaryShiftChar(const State& s, int index)
    {
        State r = s;
        // These modes have no binary-shift code. The latch happens only when a run opens, since
        // the state then stays in Upper.
        if (s.mode == Punct || s.mode == Digit) {
            const int latch = kLatch[static_cast<std::size_t>(s.mode)][Upper];
            r.token = add(r.token, latch & 0xFFFF, latch >> 16);
            r.bitCount += latch >> 16;
            r.mode = Upper;
        }
        // The first byte pays a five-bit shift, a five-bit length and its own eight bits, 18 in
        // all, and byte 32 opens a second such header. Byte 63 swaps the two 10-bit headers for
        // one of 5 + 16 = 21 bits, hence 8 + 1 = 9. The costs must agree with what toBits()
        // writes.
        const int cost = (s.binaryCount == 0 || s.binaryCount == 31) ? 18 : s.binaryCount == 62 ? 9 : 8;
        r.binaryCount = s.binaryCount + 1;
        r.bitCount += cost;
        // The longest run is 2078 bytes: its header stores the count less 31, here 2047, which
        // fills eleven bits. A further byte has to open a new run.
        if (r.binaryCount == 2047 + 31)
            r = endBinaryShift(r, index + 1);
        return r;
    }

    // index is one past the run's last byte, so a run of 3 closed at index 10 starts at 7. Its
    // bits were charged byte by byte, so bitCount does not change.
    State endBinaryShift(const State& s, int index)
    {
        if (s.binaryCount == 0)
            return s;
        State r = s;
        r.token = add(r.token, index - s.binaryCount, s.binaryCount, true);
        r.binaryCount = 0;
        return r;
    }

    // True when a, after latching to b's mode, is no longer than b, so b can be dropped. The extra
    // 10 bits stand for a header that a may still have to pay for where b's open run goes on
    // without one.
    static bool betterOrEqual(const State& a, const State& b)
    {
        int cost = a.bitCount + latchWidth(a.mode, b.mode);
        if (b.binaryCount > 0 && (a.binaryCount == 0 || a.binaryCount > b.binaryCount))
            cost += 10;
        return cost <= b.bitCount;
    }

    // If the current mode can write the byte, only staying in it or latching to Digit, whose codes
    // are one bit shorter, is tried besides an open binary run.
    void updateForChar(const State& s, int index, int byte, std::vector<State>& out)
    {
        const auto& map = charMap().code;
        const bool current = map[static_cast<std::size_t>(s.mode)][static_cast<std::size_t>(byte)] >= 0;
        std::optional<State> closed;
        for (int mode = Upper; mode < ModeCount; ++mode) {
            const int code = map[static_cast<std::size_t>(mode)][static_cast<std::size_t>(byte)];
            if (code < 0)
                continue;
            if (!closed)
                closed = endBinaryShift(s, index);
            if (!current || mode == s.mode || mode == Digit)
                out.push_back(latchAndAppend(*closed, mode, code));
            if (!current && kShift[static_cast<std::size_t>(s.mode)][static_cast<std::size_t>(mode)] >= 0)
                out.push_back(shiftAndAppend(*closed, mode, code));
        }
        // This also gives bytes found in no table, such as 200, a way to be encoded.
        if (s.binaryCount > 0 || !current)
            out.push_back(addBinaryShiftChar(s, index));
    }

    void updateForPair(const State& s, int index, int pairCode, std::vector<State>& out)
    {
        const State closed = endBinaryShift(s, index);
        out.push_back(latchAndAppend(closed, Punct, pairCode));
        if (s.mode != Punct)
            out.push_back(shiftAndAppend(closed, Punct, pairCode));
        // Digit has its own codes for these pairs: 16 - 3 = 13 is the full stop, 16 - 4 = 12 the
        // comma, and 1 the space. Among digits the two four-bit codes avoid a mode change.
        if (pairCode == 3 || pairCode == 4)
            out.push_back(latchAndAppend(latchAndAppend(closed, Digit, 16 - pairCode), Digit, 1));
        if (s.binaryCount > 0)
            out.push_back(addBinaryShiftChar(addBinaryShiftChar(s, index), index + 1));
    }

    // Keeps the states that no other makes redundant. On a tie the earlier candidate stays, since
    // it is tested against the newcomer first.
    static void simplify(const std::vector<State>& candidates, std::vector<State>& result)
    {
        result.clear();
        for (const State& n : candidates) {
            bool keep = true;
            for (auto it = result.begin(); it != result.end();) {
                if (betterOrEqual(*it, n)) {
                    keep = false;
                    break;
                }
                if (betterOrEqual(n, *it))
                    it = result.erase(it);
                else
                    ++it;
            }
            if (keep)
                result.push_back(n);
        }
    }

    std::vector<std::uint8_t> toBits(const State& s) const
    {
        std::vector<int> chain;
        for (int t = s.token; t >= 0; t = m_tokens[static_cast<std::size_t>(t)].previous)
            chain.push_back(t);
        std::vector<std::uint8_t> bits;
        bits.reserve(static_cast<std::size_t>(s.bitCount));
        const auto append = [&bits](int value, int width) {
            for (int b = width - 1; b >= 0; --b)
                bits.push_back(static_cast<std::uint8_t>((value >> b) & 1));
        };
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_data.constData());
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Token& token = m_tokens[static_cast<std::size_t>(*it)];
            if (!token.binary) {
                append(token.value, token.count);
                continue;
            }
            const int n = token.count;
            for (int k = 0; k < n; ++k) {
                // Up to 62 bytes take one or two short headers, so 40 bytes are written as 31 and
                // 9. A longer run has a single header with n - 31 in 16 bits, 69 for 100 bytes. As
                // n is at most 2078, the top five of those bits are zero, which marks the long
                // form.
                if (k == 0 || (k == 31 && n <= 62)) {
                    append(kBinaryShift, 5);
                    if (n > 62)
                        append(n - 31, 16);
                    else if (k == 0)
                        append(std::min(n, 31), 5);
                    else
                        append(n - 31, 5);
                }
                append(bytes[token.value + k], 8);
            }
        }
        return bits;
    }

    const QByteArray& m_data;
    std::vector<Token> m_tokens;
};

// Must equal the bits that convert() places: 104 for one compact layer, (112 + 64) * 4 = 704 for
// four full-range ones.
int totalBitsInLayer(int layers, bool compact)
{
    return ((compact ? 88 : 112) + 16 * layers) * layers;
}

// A Reed-Solomon block over w-bit words has at most 2^w - 1 words, so large symbols need wide
// ones: 32 layers hold 19968 bits, which is 1664 words of 12 bits.
int wordSizeFor(int layers)
{
    if (layers <= 2)
        return 6;
    if (layers <= 8)
        return 8;
    if (layers <= 22)
        return 10;
    return 12;
}

// One encoder per word size for the process, so each generator polynomial is built once.
ReedSolomonEncoder& encoderFor(int wordSize)
{
    // The fields come first because the encoders are built from them, and statics are destroyed in
    // reverse order. Width 4 serves the mode message, the others the data.
    static const GaloisField gf4(19, 16);
    static const GaloisField gf6(67, 64);
    static const GaloisField gf8(301, 256);
    static const GaloisField gf10(1033, 1024);
    static const GaloisField gf12(4201, 4096);
    static ReedSolomonEncoder rs4(gf4);
    static ReedSolomonEncoder rs6(gf6);
    static ReedSolomonEncoder rs8(gf8);
    static ReedSolomonEncoder rs10(gf10);
    static ReedSolomonEncoder rs12(gf12);
    switch (wordSize) {
    case 4:
        return rs4;
    case 6:
        return rs6;
    case 8:
        return rs8;
    case 10:
        return rs10;
    case 12:
        return rs12;
    default:
        throw BarcodeException(QStringLiteral("Unable to find the Galois field"));
    }
}

// A trailing part of a word is dropped, so callers pass whole words: stuffBits() ends on a word
// boundary, and a mode message starts as 8 or 16 bits.
std::vector<int> bitsToWords(const std::vector<std::uint8_t>& bits, int wordSize)
{
    std::vector<int> words(bits.size() / static_cast<std::size_t>(wordSize));
    for (std::size_t i = 0; i < words.size(); ++i) {
        int word = 0;
        for (int j = 0; j < wordSize; ++j)
            word = (word << 1) | bits[i * static_cast<std::size_t>(wordSize) + static_cast<std::size_t>(j)];
        words[i] = word;
    }
    return words;
}

// The message: T mod w zero bits, the data words, then the check words, exactly T bits.
std::vector<std::uint8_t>
generateCheckWords(const std::vector<std::uint8_t>& bits, int totalBits, int wordSize)
{
    // With one compact layer and one data word, 104 bits in words of 6 give 2 leading zeros and 17
    // words, 16 of them check words.
    std::vector<int> words = bitsToWords(bits, wordSize);
    const std::vector<int> check =
            encoderFor(wordSize).encode(words, totalBits / wordSize - static_cast<int>(words.size()));
    words.insert(words.end(), check.begin(), check.end());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(totalBits % wordSize), 0);
    out.reserve(static_cast<std::size_t>(totalBits));
    for (const int word : words)
        for (int b = wordSize - 1; b >= 0; --b)
            out.push_back(static_cast<std::uint8_t>((word >> b) & 1));
    return out;
}

// Both counts are stored less one, so 64 words just fit in six bits. Compact has 2 data and 5
// check words of four bits, full range 4 and 6.
std::vector<std::uint8_t> generateModeMessage(bool compact, int layers, int messageWords)
{
    std::vector<std::uint8_t> bits;
    const auto append = [&bits](int value, int width) {
        for (int b = width - 1; b >= 0; --b)
            bits.push_back(static_cast<std::uint8_t>((value >> b) & 1));
    };
    if (compact) {
        append(layers - 1, 2);
        append(messageWords - 1, 6);
        return generateCheckWords(bits, 28, 4);
    }
    append(layers - 1, 5);
    append(messageWords - 1, 11);
    return generateCheckWords(bits, 40, 4);
}

void drawModeMessage(ModuleGrid& code, bool compact, int size, const std::vector<std::uint8_t>& message)
{
    // Compact: 7 bits a side at distance 5 from the centre; full range: 10 bits a side at distance 7,
    // skipping the reference-grid line through the centre.
    const int c = size / 2;
    const int n = compact ? 7 : 10;
    const int d = compact ? 5 : 7;
    const auto bit = [&message](int i) { return message[static_cast<std::size_t>(i)] != 0; };
    // The last two sides count their bit index down, so the message runs round the ring without a
    // jump.
    for (int k = 0; k < n; ++k) {
        const int p = compact ? c - 3 + k : c - 5 + k + k / 5;
        if (bit(k))
            code.set(p, c - d);
        if (bit(k + n))
            code.set(c + d, p);
        if (bit(3 * n - 1 - k))
            code.set(p, c + d);
        if (bit(4 * n - 1 - k))
            code.set(c - d, p);
    }
}

void drawBullsEye(ModuleGrid& code, int center, int radius)
{
    for (int i = 0; i < radius; i += 2) {
        for (int j = center - i; j <= center + i; ++j) {
            code.set(j, center - i);
            code.set(j, center + i);
            code.set(center - i, j);
            code.set(center + i, j);
        }
    }
    // The corners get three, two, one and no dark modules, which lets a reader tell rotation and
    // mirroring. They lie beyond the ends of the mode message sides.
    code.set(center - radius, center - radius);
    code.set(center - radius + 1, center - radius);
    code.set(center - radius, center - radius + 1);
    code.set(center + radius, center - radius);
    code.set(center + radius, center - radius + 1);
    code.set(center + radius, center + radius - 1);
}

} // namespace

namespace aztec {

std::vector<std::uint8_t> highLevelEncode(const QByteArray& data)
{
    return HighLevelEncoder(data).encode();
}

// If the upper w - 1 bits of a word are equal, its last bit is set to the opposite, and stepping i
// back reads the displaced bit again. Six 1 bits with w = 6 give 111110, then the last 1 and its
// padding give 111110 once more, 12 bits in all.
std::vector<std::uint8_t> stuffBits(const std::vector<std::uint8_t>& bits, int wordSize)
{
    std::vector<std::uint8_t> out;
    out.reserve(bits.size() + bits.size() / static_cast<std::size_t>(wordSize)
                + static_cast<std::size_t>(wordSize));
    const auto n = static_cast<int>(bits.size());
    const int mask = (1 << wordSize) - 2;
    for (int i = 0; i < n; i += wordSize) {
        int word = 0;
        for (int j = 0; j < wordSize; ++j)
            if (i + j >= n || bits[static_cast<std::size_t>(i + j)])
                word |= 1 << (wordSize - 1 - j);
        if ((word & mask) == mask) {
            word &= mask;
            --i;
        } else if ((word & mask) == 0) {
            word |= 1;
            --i;
        }
        for (int b = wordSize - 1; b >= 0; --b)
            out.push_back(static_cast<std::uint8_t>((word >> b) & 1));
    }
    return out;
}

} // namespace aztec

const BarcodeCharSet& BarcodeAztec::charSet() const
{
    return everyByte();
}

// The single letter A takes 5 bits, asks for 1 + 11 check bits and is stuffed to one word of 6.
// The sum of 18 fits the 102 usable bits of one compact layer, so the symbol is 15 modules wide.
Barcode2DMatrix BarcodeAztec::convert(const QByteArray& data) const
{
    if (data.isEmpty()) {
        // The mode message cannot say "no data words"; refuse like the core's length check does.
        throw BarcodeException(
                QStringLiteral("Unable to encode \"[]\", minimum length is 1 for Aztec Barcode"));
    }
    const std::vector<std::uint8_t> bits = aztec::highLevelEncode(data);
    const int dataBits = static_cast<int>(bits.size());
    const int checkBits = dataBits * m_minErrorCorrectionPercent / 100 + 11;

    bool compact = false;
    int layers = 0;
    int totalBits = 0;
    int wordSize = 0;
    std::vector<std::uint8_t> stuffed;
    bool found = false;
    // Capacity grows with i: compact with 1 to 4 layers, then full range from 4 layers up, 608
    // bits before 704. The first fit is therefore the smallest tried.
    for (int i = 0; i <= kMaxLayers; ++i) {
        compact = i <= 3;
        layers = compact ? i + 1 : i;
        totalBits = totalBitsInLayer(layers, compact);
        // Stuffing never shortens the data, so a size too small for the raw bits can be passed
        // over without it.
        if (dataBits + checkBits > totalBits)
            continue;
        if (stuffed.empty() || wordSize != wordSizeFor(layers)) {
            wordSize = wordSizeFor(layers);
            stuffed = aztec::stuffBits(bits, wordSize);
        }
        const auto stuffedBits = static_cast<int>(stuffed.size());
        // The compact mode message can state at most 64 words, while four compact layers have room
        // for 608 / 8 = 76.
        if (compact && stuffedBits > wordSize * 64)
            continue;
        if (stuffedBits + checkBits <= totalBits - totalBits % wordSize) {
            found = true;
            break;
        }
    }
    if (!found)
        throw BarcodeException(QStringLiteral("Data too large for an aztec code"));

    const std::vector<std::uint8_t> message = generateCheckWords(stuffed, totalBits, wordSize);
    const int messageWords = static_cast<int>(stuffed.size()) / wordSize;
    const std::vector<std::uint8_t> modeMessage = generateModeMessage(compact, layers, messageWords);

    const int base = (compact ? 11 : 14) + layers * 4;
    std::vector<int> map(static_cast<std::size_t>(base));
    int size = base;
    if (compact) {
        for (int k = 0; k < base; ++k)
            map[static_cast<std::size_t>(k)] = k;
    } else {
        // Skip the reference-grid lines every 16 modules from the centre.
        size = base + 1 + 2 * ((base / 2 - 1) / 15);
        const int half = base / 2;
        const int c = size / 2;
        // k / 15 opens a gap after every 15 data lines: k = 14 lands at distance 15 from the
        // centre and k = 15 at 17. Four layers give size 31, five give 37.
        for (int k = 0; k < half; ++k) {
            const int offset = k + k / 15;
            map[static_cast<std::size_t>(half - k - 1)] = c - offset - 1;
            map[static_cast<std::size_t>(half + k)] = c + offset + 1;
        }
    }

    ModuleGrid code(size, size);
    const auto m = [&map](int k) { return map[static_cast<std::size_t>(k)]; };
    const auto bit = [&message](int i) { return message[static_cast<std::size_t>(i)] != 0; };
    // Layers run from the outside in, two modules thick; a moves along a side and b across it.
    // Each side takes 2 * rowSize bits and stops two modules short of the corner where the next
    // begins, so they do not overlap. One compact layer gives 4 * 2 * 13 = 104 bits.
    for (int j = 0, offset = 0; j < layers; ++j) {
        const int rowSize = 4 * (layers - j) + (compact ? 9 : 12);
        for (int a = 0; a < rowSize; ++a) {
            for (int b = 0; b < 2; ++b) {
                if (bit(offset + 2 * a + b))
                    code.set(m(2 * j + b), m(2 * j + a));
                if (bit(offset + 2 * rowSize + 2 * a + b))
                    code.set(m(2 * j + a), m(base - 1 - 2 * j - b));
                if (bit(offset + 4 * rowSize + 2 * a + b))
                    code.set(m(base - 1 - 2 * j - b), m(base - 1 - 2 * j - a));
                if (bit(offset + 6 * rowSize + 2 * a + b))
                    code.set(m(base - 1 - 2 * j - a), m(2 * j + b));
            }
        }
        offset += 8 * rowSize;
    }

    drawModeMessage(code, compact, size, modeMessage);
    const int c = size / 2;
    if (compact) {
        drawBullsEye(code, c, 5);
    } else {
        drawBullsEye(code, c, 7);
        for (int i = 0, d = 0; i < base / 2 - 1; i += 15, d += 16) {
            // Starting at the parity of c puts the dark modules at even distances from the centre,
            // in step with the bull's-eye rings that the central lines cross.
            for (int k = c & 1; k < size; k += 2) {
                code.set(c - d, k);
                code.set(c + d, k);
                code.set(k, c - d);
                code.set(k, c + d);
            }
        }
    }
    return code.toMatrix();
}

} // namespace orv
