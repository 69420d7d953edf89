/*
 * Tests the PDF417 encoder stage by stage and then as a whole. highLevelEncode() is compared with
 * codewords worked out by hand, and errorCorrection() is checked for its coefficients and the
 * number of codewords it returns. After that, BarcodePDF417::convert() builds complete module
 * grids, which a decoder reads back so that the bytes can be compared with the input. The
 * remaining tests cover the limits: the smallest symbol, the fixed patterns at both edges, and
 * data too large for the 928 codewords of a symbol.
 */
#include "barcode/barcode_pdf417.h"

#include "barcode/barcode_exception.h"
#include "barcode/pdf417_tables.h"
#include "symbol_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace orv {
namespace {

using test::randomBytes;

// A text codeword packs two values as 30 × first + second. "ab" becomes 27 (latch to lower), 0, 1
// and the pad 29, which gives 27 × 30 + 0 = 810 and 1 × 30 + 29 = 59. Byte mode turns six bytes
// into five base 900 digits, and a seventh byte follows as it is. Latch 924 announces a multiple
// of six bytes, 901 any other count, and 913 shifts for a single byte.
TEST(Pdf417Test, HighLevelEncoding)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        // Holds the data codewords only, with neither the length descriptor nor padding and check
        // codewords.
        std::vector<int> codewords;
    };

    // Values from the text, numeric and byte compaction rules of ISO/IEC 15438, worked by hand.
    const Case cases[] = {
            {"upper pair", "AB", {1}},
            {"latch to lower, odd count padded with 29", "ab", {810, 59}},
            {"capital inside lower is a shift", "abC", {810, 57, 89}},
            {"twelve digits stay in text (mixed)",
             "AB123456789012",
             {1, 28 * 30 + 1, 2 * 30 + 3, 4 * 30 + 5, 6 * 30 + 7, 8 * 30 + 9, 0 * 30 + 1, 2 * 30 + 29}},
            {"thirteen digits are numeric", "1234567890123", {902, 17, 110, 836, 811, 223}},
            {"one byte: byte shift", "\x01", {913, 1}},
            {"byte shift keeps the text sub-mode",
             "\x01"
             "abcdef",
             {913, 1, 810, 32, 94, 179}},
            {"six bytes", "\x01\x02\x03\x04\x05\x06", {924, 1, 620, 89, 74, 846}},
            {"seven bytes", "\x01\x02\x03\x04\x05\x06\x07", {901, 1, 620, 89, 74, 846, 7}},
            {"mixed then punct latch", "1;<", {28 * 30 + 1, 25 * 30 + 0, 1 * 30 + 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdf417::highLevelEncode(c.data), c.codewords);
    }
    // Five letters after a byte stay in byte mode: six bytes make latch 924 plus five codewords.
    // With six letters, as in the table above, the encoder shifts for one byte and returns to
    // text. The literal is split because a hex escape takes in every hex digit that follows, and a
    // to e are hex digits.
    const std::vector<int> fiveTextAfterByte = pdf417::highLevelEncode("\x01"
                                                                       "abcde");
    ASSERT_EQ(fiveTextAfterByte.size(), 6u);
    EXPECT_EQ(fiveTextAfterByte[0], 924);
}

// The table stores the levels one after another: level 0 has its two coefficients at indices 0 and
// 1, level 1 its four at 2 to 5. A level yields 2 << level check codewords, from 2 at level 0 to
// 512 at level 8.
TEST(Pdf417Test, ErrorCorrectionCoefficientsOfTheStandard)
{
    // ISO/IEC 15438 Annex F, levels 0 and 1.
    EXPECT_EQ(pdf417::kErrorCorrectionCoefficients[0], 27);
    EXPECT_EQ(pdf417::kErrorCorrectionCoefficients[1], 917);
    const std::vector<int> Level1(pdf417::kErrorCorrectionCoefficients.begin() + 2,
                                  pdf417::kErrorCorrectionCoefficients.begin() + 6);
    EXPECT_EQ(Level1, (std::vector<int>{522, 568, 723, 809}));
    for (int level = 0; level <= 8; ++level)
        EXPECT_EQ(pdf417::errorCorrection(static_cast<Pdf417SecurityLevel>(level), {5, 453, 178, 121, 239})
                          .size(),
                  static_cast<std::size_t>(2 << level));
}

TEST(Pdf417Test, SymbolsDecode)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        Pdf417SecurityLevel level;
        // Passed to the BarcodePDF417 constructor, and varied from case to case so that grids of
        // different shapes are decoded.
        double ratio;
    };

    const Case cases[] = {
            {"one letter", "A", Pdf417SecurityLevel::Level2, 2},
            {"text with every sub-mode",
             "Hello World! a@b.c; x=[1,2] {ok} ~/p_q 'it' \"q\"\r\n\tz",
             Pdf417SecurityLevel::Level2,
             2},
            {"digits only",
             "12345678901234567890123456789012345678901234567890",
             Pdf417SecurityLevel::Level0,
             2},
            {"text, digits, text", "Invoice 000123456789012345 paid", Pdf417SecurityLevel::Level3, 3},
            {"bytes in text",
             "ab\x01"
             "cdefgh\x02\x03"
             "ijklmnop",
             Pdf417SecurityLevel::Level1,
             2},
            {"UTF-8",
             "Gr\xc3\xbc\xc3\x9f"
             "e \xe6\xbc\xa2\xe5\xad\x97 \xe2\x82\xac",
             Pdf417SecurityLevel::Level2,
             2},
            {"binary 100", randomBytes(100, 1), Pdf417SecurityLevel::Level4, 1},
            {"binary 500", randomBytes(500, 2), Pdf417SecurityLevel::Level2, 4},
            {"binary 990", randomBytes(990, 3), Pdf417SecurityLevel::Level1, 8},
            {"digits 990", QByteArray(990, '7'), Pdf417SecurityLevel::Level5, 3},
            {"text 990", QByteArray(990, 'q'), Pdf417SecurityLevel::Level2, 5},
            {"level 8", "level eight", Pdf417SecurityLevel::Level8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Barcode2DMatrix grid = BarcodePDF417(3, c.ratio, c.level).convert(c.data);
        // The start pattern and the two row indicators take 17 modules each and the stop pattern
        // 18, together 69. Every data column adds 17.
        EXPECT_EQ((grid.width - 69) % 17, 0);
        EXPECT_GE(grid.height, 3);
        EXPECT_EQ(test::decodeSymbol(grid, test::SymbolFormat::PDF417, 9), c.data);
    }
}

// First runs through all nine security levels with one text, then through six ratios with one
// block of 300 bytes.
TEST(Pdf417Test, EveryLevelAndColumnCountDecodes)
{
    const QByteArray data = "PDF417 0123456789 check";
    for (int level = 0; level <= 8; ++level) {
        SCOPED_TRACE(level);
        const Barcode2DMatrix grid =
                BarcodePDF417(3, 2, static_cast<Pdf417SecurityLevel>(level)).convert(data);
        EXPECT_EQ(test::decodeSymbol(grid, test::SymbolFormat::PDF417, 9), data);
    }
    // Collects the distinct widths. A width stands for a column count, so at least four of them
    // show that the ratio really changes the layout.
    std::set<int> widths;
    // randomBytes(300, 4) is called once to encode and again to compare, so the test relies on
    // equal arguments giving equal bytes.
    for (const double ratio : {0.5, 1.0, 2.0, 4.0, 8.0, 16.0}) {
        const Barcode2DMatrix grid =
                BarcodePDF417(3, ratio, Pdf417SecurityLevel::Level2).convert(randomBytes(300, 4));
        widths.insert(grid.width);
        EXPECT_EQ(test::decodeSymbol(grid, test::SymbolFormat::PDF417, 9), randomBytes(300, 4)) << ratio;
    }
    EXPECT_GE(widths.size(), 4u);
}

TEST(Pdf417Test, SmallSymbolsHaveThreeRows)
{
    // The standard allows no PDF417 symbol of fewer than 3 rows.
    for (const QByteArray& data : {QByteArray(), QByteArray("1"), QByteArray("AB")}) {
        const Barcode2DMatrix grid = BarcodePDF417(3, 2, Pdf417SecurityLevel::Level0).convert(data);
        EXPECT_EQ(grid.height, 3);
        // Empty data still gives a grid of three rows, but there is no content to read back, so
        // only the height is checked.
        if (!data.isEmpty()) {
            EXPECT_EQ(test::decodeSymbol(grid, test::SymbolFormat::PDF417, 9), data);
        }
    }
}

// Two data columns give a width of 34 + 69 = 103. The width is asserted first because the loops
// index from both edges: the start pattern is x = 0 to 16, the stop pattern x = 85 to 102. at()
// takes the row first, and the patterns are read from different rows, 0 and 2, since every row
// carries both.
TEST(Pdf417Test, RowsFollowTheStandardsLayout)
{
    const Barcode2DMatrix grid = BarcodePDF417(3, 2, Pdf417SecurityLevel::Level0).convert("AB");
    ASSERT_EQ(grid.width, 17 * 2 + 69);
    std::string start;
    std::string stop;
    for (int x = 0; x < 17; ++x)
        start += grid.at(0, x) ? '1' : '0';
    for (int x = grid.width - 18; x < grid.width; ++x)
        stop += grid.at(2, x) ? '1' : '0';
    EXPECT_EQ(start, "11111111010101000");
    EXPECT_EQ(stop, "111111101000101001");
}

// At level 6 the descriptor, 826 data and 128 check codewords come to 955. The accepted case at
// the end lies just under the limit: 1723 letters and the latch to lower are 1724 values, two to a
// codeword, which makes 862.
TEST(Pdf417Test, RefusesSymbolsBeyondTheStandard)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        Pdf417SecurityLevel level;
    };

    const Case cases[] = {
            // 990 bytes need 826 data codewords; with 128 or more check codewords they exceed 928.
            {"more than 928 codewords", randomBytes(990, 5), Pdf417SecurityLevel::Level8},
            {"more than 928 with level 6", randomBytes(990, 6), Pdf417SecurityLevel::Level6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::barcodeExceptionMessage([&c] { (void)BarcodePDF417(3, 2, c.level).convert(c.data); }),
                  QStringLiteral("Unable to fit data in barcode"));
    }
    // 862 data codewords, 64 checks and the descriptor take 927 of the 928 codewords.
    EXPECT_NO_THROW((void)BarcodePDF417(3, 2, Pdf417SecurityLevel::Level5).convert(QByteArray(1723, 'a')));
}

} // namespace
} // namespace orv
