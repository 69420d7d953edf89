/*
 * Tests the Aztec encoder stage by stage: bytes become mode-switched bits, the bits are stuffed
 * into words, and the words are drawn as a grid. The first two stages are compared with literal
 * bit strings and lengths. Finished grids go through expectDecodes, where a decoder has to give
 * back the bytes that went in. Other tests pin symbol sizes, reference grid modules and refusals.
 */
#include "barcode/barcode_aztec.h"

#include "barcode/barcode_exception.h"
#include "symbol_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace orv {
namespace {

std::string bitString(const std::vector<std::uint8_t>& bits)
{
    std::string s;
    for (const auto b : bits)
        s += b ? '1' : '0';
    return s;
}

using test::randomBytes;

// zxing-cpp 1.4 reads 10 or more trailing 1 padding bits of a 12-bit-word symbol as a binary shift of 31
// bytes past the end of the data; Java ZXing and the standard stop there. Accept exactly that misreading.
void expectDecodes(const Barcode2DMatrix& grid, const QByteArray& data)
{
    const std::optional<QByteArray> decoded = test::decodeSymbol(grid, test::SymbolFormat::Aztec);
    // The optional is dereferenced below, so an unreadable symbol has to stop here. ASSERT leaves
    // this helper alone; the calling loop goes on.
    ASSERT_TRUE(decoded.has_value());
    // The surplus must be exactly 31 bytes, and the payload in front of it is still compared.
    if (decoded->size() == data.size() + 31 && grid.width >= 105)
        EXPECT_EQ(decoded->left(data.size()), data);
    else
        EXPECT_EQ(*decoded, data);
}

TEST(AztecTest, HighLevelEncoding)
{
    // Expected bits follow the code tables of ISO/IEC 24778 (Tables 2 and 3).
    struct Case
    {
        const char* name;
        QByteArray data;
        std::string bits;
    };

    // In "aBc" the code 11100 appears twice: from upper case it latches to lower, from lower case
    // it shifts one letter to upper. In "1, 2" comma and space cost 4 + 4 bits as digit-mode
    // codes, less than the 4 + 5 bits of a punctuation shift and the pair code.
    const Case cases[] = {
            {"upper letters, 5 bits each",
             "AB",
             "00010"
             "00011"},
            {"latch to lower",
             "a",
             "11100"
             "00010"},
            {"lower then one capital: U/S",
             "aBc",
             "11100"
             "00010"
             "11100"
             "00011"
             "00100"},
            {"digits after D/L",
             "12",
             "11110"
             "0011"
             "0100"},
            {"double quote is punct 7 by P/S",
             "\"",
             "00000"
             "00111"},
            {"apostrophe is punct 12",
             "'",
             "00000"
             "01100"},
            {"CR LF is one punct pair",
             "\r\n",
             "00000"
             "00010"},
            {"comma space stays in digit mode",
             "1, 2",
             "11110"
             "0011"
             "1100"
             "0001"
             "0100"},
            {"byte 0 by binary shift",
             QByteArray(1, '\0'),
             "11111"
             "00001"
             "00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bitString(aztec::highLevelEncode(c.data)), c.bits);
    }
}

TEST(AztecTest, BinaryShiftHeaders)
{
    struct Case
    {
        int length;
        int headerBits;
    };

    // 1–31 bytes: one 10-bit header; 32–62: two; more: one 21-bit header.
    const Case cases[] = {{1, 10}, {31, 10}, {32, 20}, {62, 20}, {63, 21}, {300, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // 0xC8 has no code in the text modes, so the whole run must go through binary shift.
        const QByteArray data(c.length, static_cast<char>(0xC8));
        // A short header is 5 bits of shift and 5 of length, the long one 5 + 5 + 11. So 62 bytes
        // take two short headers, 496 + 20 bits, and 63 bytes one long header, 504 + 21.
        EXPECT_EQ(aztec::highLevelEncode(data).size(), static_cast<std::size_t>(c.length * 8 + c.headerBits));
    }
}

TEST(AztecTest, StuffedWordsAreNeverAllZeroOrAllOne)
{
    const std::vector<std::uint8_t> zeros(40, 0);
    const std::vector<std::uint8_t> ones(40, 1);
    for (const auto& bits : {zeros, ones}) {
        // Five equal bits force an opposite sixth, so a word carries five of these input bits: 40
        // bits become 8 words.
        const std::vector<std::uint8_t> stuffed = aztec::stuffBits(bits, 6);
        ASSERT_EQ(stuffed.size() % 6, 0u);
        for (std::size_t w = 0; w < stuffed.size(); w += 6) {
            int sum = 0;
            for (std::size_t k = 0; k < 6; ++k)
                sum += stuffed[w + k];
            EXPECT_NE(sum, 0);
            EXPECT_NE(sum, 6);
        }
    }
    // Five zeros are closed by a stuffed 1; the sixth zero opens a second word, which is filled up
    // with ones.
    EXPECT_EQ(bitString(aztec::stuffBits({0, 0, 0, 0, 0, 0}, 6)),
              "000001"
              "011111");
}

TEST(AztecTest, SymbolsDecode)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        // Expected side in modules; 0 leaves the size unchecked.
        int size;
    };

    // Literals are split after a hex escape because a following hex digit, such as the a of "abc",
    // would be read as part of it. Data with a zero byte needs its explicit length.
    const Case cases[] = {
            {"one letter, compact 1 layer", "A", 15},
            {"capitals", "HELLO WORLD", 15},
            {"mixed case and punctuation", "Hello, World! It's 9:30. {ok} [x] @home ~/path_1", 0},
            {"digits", "0123456789012345678901234567890123456789", 0},
            {"CR LF and tabs", "line one\r\nline\ttwo\r\n", 0},
            {"UTF-8 text",
             "Gr\xc3\xbc\xc3\x9f"
             "e \xe6\xbc\xa2\xe5\xad\x97 \xe2\x82\xac",
             0},
            {"byte 0 and high bytes",
             QByteArray("\0\x80\xff"
                        "abc\x7f\x1b",
                        8),
             0},
            {"40-byte binary run", randomBytes(40, 1), 0},
            {"binary 100", randomBytes(100, 2), 0},
            {"binary 400", randomBytes(400, 3), 0},
            {"binary 1200", randomBytes(1200, 4), 0},
            {"binary at the largest size", randomBytes(1800, 5), 151},
            {"letters 2335", QByteArray(2335, 'k'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Barcode2DMatrix grid = BarcodeAztec().convert(c.data);
        if (c.size > 0) {
            EXPECT_EQ(grid.width, c.size);
        }
        expectDecodes(grid, c.data);
    }
}

TEST(AztecTest, EverySizeDecodes)
{
    // Compact 1–4 layers (15–27 modules), then full range 4–32 layers (31–151 modules).
    std::set<int> expected;
    for (int layers = 1; layers <= 4; ++layers)
        expected.insert(11 + 4 * layers);
    for (int layers = 4; layers <= 32; ++layers) {
        const int base = 14 + 4 * layers;
        // Reference grid lines add modules: 4 layers give 30 + 1 + 2 * 0 = 31, 5 layers 34 + 1 + 2
        // * 1 = 37, 32 layers 142 + 1 + 2 * 4 = 151.
        expected.insert(base + 1 + 2 * ((base / 2 - 1) / 15));
    }
    std::set<int> seen;
    // Payloads grow by one byte until as many sizes were met as expected; 1900 ends the search if
    // one is missing.
    for (int n = 1; seen.size() < expected.size() && n <= 1900; ++n) {
        const QByteArray data = randomBytes(n, static_cast<unsigned>(n));
        const Barcode2DMatrix grid = BarcodeAztec().convert(data);
        if (!seen.insert(grid.width).second)
            continue;
        SCOPED_TRACE(grid.width);
        expectDecodes(grid, data);
    }
    // Equal counts do not suffice: an unexpected width could stand in for a missing one.
    EXPECT_EQ(seen, expected);
}

TEST(AztecTest, ReferenceGridOfFullRangeSymbols)
{
    // 4 layers: 31 modules, grid lines only through the centre; 5 layers: 37 modules, lines at ±16 too.
    const Barcode2DMatrix four = BarcodeAztec().convert(randomBytes(58, 9));
    ASSERT_EQ(four.width, 31);
    const Barcode2DMatrix five = BarcodeAztec().convert(randomBytes(80, 9));
    ASSERT_EQ(five.width, 37);
    // The centre is module 18 and the lines alternate dark and light from it, so the dark modules
    // lie at even k. The lines tested are column 2 and row 34.
    for (int k = 0; k < 37; k += 2) {
        EXPECT_TRUE(five.at(k, 18 - 16)) << k;
        EXPECT_TRUE(five.at(18 + 16, k)) << k;
    }
}

TEST(AztecTest, Refusals)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        QString message;
    };

    const Case cases[] = {
            {"too large", randomBytes(1950, 11), QStringLiteral("Data too large for an aztec code")},
            {"empty",
             QByteArray(),
             QStringLiteral("Unable to encode \"[]\", minimum length is 1 for Aztec Barcode")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::barcodeExceptionMessage([&c] { (void)BarcodeAztec().convert(c.data); }), c.message);
    }
}

} // namespace
} // namespace orv
