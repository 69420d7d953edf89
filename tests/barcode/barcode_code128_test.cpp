/*
 * Tests the Code 128 symbology from symbol values up to pictures. Text is turned into a start
 * value, data and code-set switches; modules add the check value and the stop; drawing yields
 * bars, which are rasterised and handed to ZXing to be read back. The GS1 variant first turns
 * bracketed groups into FNC1 characters, written here as U+00FA.
 */
#include "barcode/barcode_code128.h"

#include "barcode_raster.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::decode;
using test::messageOf;
using test::rasterise;

// Leaves the text settings of the arguments at their defaults; the decoding tests rely on the last
// operation being a bar.
std::vector<BarcodeOperation> draw(const Barcode& code, const QString& data, double lineWidth = 2)
{
    BarcodeDrawArgs args;
    args.lineWidth = lineWidth;
    args.height = 60;
    return code.makeOperations(data, args);
}

TEST(BarcodeCode128, ChoosesCodeSetsAsTheValueTableSays)
{
    struct Case
    {
        const char* name;
        QString text;
        std::vector<int> values;
    };

    // The value table of the Code 128 Part; values before the check value.
    const Case cases[] = {
            {"upper case in set A", "ABC", {103, 33, 34, 35}},
            {"lower case in set B", "abc", {104, 65, 66, 67}},
            {"two digits in set C", "12", {105, 12}},
            {"odd digits end in set A", "123", {105, 12, 101, 19}},
            {"five digits", "12345", {105, 12, 34, 101, 21}},
            {"inner block of four", "A1234B", {103, 33, 99, 12, 34, 101, 34}},
            {"odd inner block", "AB12345", {103, 33, 34, 99, 12, 34, 101, 21}},
            {"inner pair stays", "A12B", {103, 33, 17, 18, 34}},
            {"trailing pair stays", "aBC12", {104, 65, 34, 35, 17, 18}},
            {"control between lower case",
             QString::fromUtf8("a\x01"
                               "b"),
             {104, 65, 101, 65, 100, 66}},
            {"FNC1 inside plain Code 128",
             QString::fromUtf8("AB\u00fa"
                               "C"),
             {103, 33, 34, 102, 35}},
    };
    // The flags permit sets A, B and C in that order; the last one turns on GS1 handling.
    // Printable characters are code - 32 in A or B, so 'a' is 65 in B, while a control character
    // is code + 64 in A, so U+0001 is 65 there too. In set C the pair 12 is simply 12. The values
    // 99, 100 and 101 switch to C, B and A.
    const BarcodeCode128 code(true, true, true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code.values(c.text), c.values);
    }
}

TEST(BarcodeCode128, Gs1GroupsBecomeFnc1)
{
    const BarcodeCode128 gs1(true, true, true, true);
    // START C, FNC1, then the pairs 01 and 12; the parentheses leave no value behind.
    EXPECT_EQ(gs1.values("(01)12"), (std::vector<int>{105, 102, 1, 12}));
    // The eight digits before "10AB" keep set A because the mask carries over the FNC1.
    EXPECT_EQ(gs1.values("(01)123456(10)AB"),
              (std::vector<int>{103, 102, 16, 17, 17, 18, 19, 20, 21, 22, 102, 17, 16, 33, 34}));
    // "\(.+?\)": "()" alone is no group, and the nearest closing parenthesis after one character ends it.
    EXPECT_EQ(BarcodeCode128::replaceAi("()x", false), "()x");
    EXPECT_EQ(BarcodeCode128::replaceAi("x(a)(b", false), QString::fromUtf8("x\u00faa(b"));
    // A group needs at least one character, so the first ")" is taken as content and the match
    // runs to the last one.
    EXPECT_EQ(BarcodeCode128::replaceAi("()x(a)", false), QString::fromUtf8("\u00fa)x(a"));
    // The second "(" is the content and the first ")" ends the group, which leaves the last ")" as
    // plain text.
    EXPECT_EQ(BarcodeCode128::replaceAi("(())", false), QString::fromUtf8("\u00fa()"));
}

TEST(BarcodeCode128, RestrictedSets)
{
    // Without set C, digits are coded one by one: '1' is 49 - 32 = 17.
    EXPECT_EQ(BarcodeCode128(false, true, false, false).values("123"), (std::vector<int>{104, 17, 18, 19}));
    EXPECT_EQ(BarcodeCode128(false, false, true, false).values("1234"), (std::vector<int>{105, 12, 34}));

    struct Case
    {
        const char* name;
        BarcodeCode128 code;
        QString text;
        QString message;
    };

    const Case cases[] = {
            {"set C only, odd digits",
             {false, false, true, false},
             "123",
             "Unable to encode \"123\" to CODE 128 Barcode"},
            {"set A only, lower case: last character met first",
             {true, false, false, false},
             "abc",
             "Unable to encode \"c\" to CODE 128 Barcode"},
            {"ends with FNC1",
             {true, true, true, false},
             QString::fromUtf8("AB\u00fa"),
             QString::fromUtf8("Unable to encode \"AB\u00fa\" to CODE 128 Barcode")},
            {"GS1 name",
             {true, true, true, true},
             QString::fromUtf8("(01)\u00e9"),
             QString::fromUtf8("Unable to encode \"\u00e9\" to GS1 128 Barcode")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { (void)c.code.values(c.text); }), c.message);
        // Drawing must refuse the text with the same message, not return bars for it.
        EXPECT_EQ(messageOf([&] { (void)draw(c.code, c.text); }), c.message);
    }
}

TEST(BarcodeCode128, ModulesCarryCheckValueAndStop)
{
    // The check value weights the data by position: 33 * 1, 34 * 2, 35 * 3, plus the start value
    // once. The sum 309 is 3 * 103. The five values take 11 modules apiece and the stop with its
    // bar 13, which makes 68.
    const BarcodeCode128 code(true, true, true, false);
    // START A, A, B, C, check 0 ((103 + 33 + 68 + 105) mod 103), STOP and the termination bar.
    EXPECT_EQ(test::moduleString(code.convert("ABC")),
              "11010000100"
              "10100011000"
              "10001011000"
              "10001000110"
              "11011001100"
              "1100011101011");
    // Empty text gives no modules, not a start and stop around nothing.
    EXPECT_TRUE(code.convert("").empty());
}

TEST(BarcodeCode128, VerifyMessages)
{
    const auto plain = Barcode::code128();

    struct Case
    {
        const char* name;
        QByteArray data;
        QString message;
    };

    // A refused character is named alone, while length and UTF-8 failures print the bytes as
    // decimal numbers. The text "<no exception>" is what messageOf gives back when nothing is
    // thrown.
    const Case cases[] = {
            {"empty", "", "Unable to encode \"[]\", minimum length is 1 for CODE 128 Barcode"},
            {"accented letter",
             "caf\xc3\xa9",
             QString::fromUtf8("Unable to encode \"\u00e9\" to CODE 128 Barcode")},
            // Refused by its full code, not passed as the byte of its low eight bits ('A').
            {"above U+00FF",
             "\xc5\x81",
             QString::fromUtf8("Unable to encode \"\u0141\" to CODE 128 Barcode")},
            {"invalid UTF-8",
             "A\xff",
             "Unable to encode \"[65, 255]\" to CODE 128 Barcode, it is not valid UTF-8"},
            {"date with hyphens", "2024-03-05", "<no exception>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raw bytes are passed here so that the invalid UTF-8 case reaches the check.
        EXPECT_EQ(messageOf([&] { plain->verifyBytes(c.data); }), c.message);
    }
    // The message lists the payload's bytes, 65 for 'A', so its end is compared and not the whole.
    const QString tooLong = messageOf([&] { plain->verify(QString(1001, QLatin1Char('A'))); });
    EXPECT_TRUE(tooLong.endsWith("65]\", maximum length is 1000 for CODE 128 Barcode"))
            << tooLong.toStdString();
    // The GS1 length counts the text after the replacement: "(01)" is three characters.
    const auto gs1 = Barcode::gs128(true, true, true);
    // 3 + 997 characters make exactly the limit of 1000; one more digit is refused below.
    EXPECT_EQ(messageOf([&] { gs1->verify(QStringLiteral("(01)") + QString(997, QLatin1Char('1'))); }),
              "<no exception>");
    EXPECT_NE(messageOf([&] { gs1->verify(QStringLiteral("(01)") + QString(998, QLatin1Char('1'))); }),
              "<no exception>");
}

TEST(BarcodeCode128, CaptionDropsFunctionCharacters)
{
    const auto gs1 = Barcode::gs128(true, true, true);
    BarcodeDrawArgs args;
    args.lineWidth = 1;
    args.height = 50;
    args.fontHeight = 10;
    args.textPosition = 2;
    const auto ops = gs1->makeOperations(QStringLiteral("(01)12(10)AB"), args);
    // std::get throws if the last operation is a bar, so this also requires the caption to come
    // after the bars.
    const auto& caption = std::get<BarcodeText>(ops.back());
    EXPECT_EQ(caption.text, "01 12 10 AB");
    const auto plain = Barcode::code128();
    const auto ops2 = plain->makeOperations(QString::fromUtf8(" \x01"
                                                              "AB\u00fa "),
                                            args);
    EXPECT_EQ(std::get<BarcodeText>(ops2.back()).text, "AB");
}

TEST(BarcodeCode128, DecodesWithZxing)
{
    QString ascii;
    // Stops before 127; DEL has its own case below, between lower-case letters.
    for (int c = 32; c < 127; ++c)
        ascii += QChar(c);
    const QString cases[] = {
            "ABC",
            "abc",
            "12",
            "123",
            "0123456789012345678901",
            "A1234B",
            "AB12345",
            "2024-03-05",
            "Hello, World! ~|{}",
            ascii,
            QString::fromUtf8("\x01\x02"
                              "AB\x1f"
                              "xy"),
            QString::fromUtf8("a\x01"
                              "b\x7f"
                              "c"),
            "X",
            QString(200, QLatin1Char('z')),
    };
    const auto code = Barcode::code128();
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_NO_THROW(code->verify(text));
        const auto ops = draw(*code, text);
        // The stop pattern ends in a bar, so the right edge of the last bar is the width of the
        // symbol.
        const double width = std::get<BarcodeBar>(ops.back()).left + std::get<BarcodeBar>(ops.back()).width;
        const auto got = decode(rasterise(ops, width, 60, 30), "Code128");
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->text, text.toStdString());
        // ]C0 marks plain Code 128; ]C1 would mean an FNC1 in first position, as GS1 has it.
        EXPECT_EQ(got->symbologyIdentifier, "]C0");
    }
}

TEST(BarcodeCode128, Gs1DecodesWithItsSymbologyIdentifier)
{
    struct Case
    {
        QString text;
        // The first FNC1 does not appear here; it shows as the identifier ]C1. In the second case
        // the one before 10 becomes 0x1D.
        std::string decoded;
    };

    // Every FNC1 after the first is read back as the group separator.
    const Case cases[] = {
            {"(01)12345678901231", "0112345678901231"},
            {"(01)123456(10)AB",
             "01123456\x1d"
             "10AB"},
            {"(00)123456789012345675(21)x-y/z",
             "00123456789012345675\x1d"
             "21x-y/z"},
    };
    const auto code = Barcode::gs128(true, true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_NO_THROW(code->verify(c.text));
        const auto ops = draw(*code, c.text);
        const double width = std::get<BarcodeBar>(ops.back()).left + std::get<BarcodeBar>(ops.back()).width;
        const auto got = decode(rasterise(ops, width, 60, 30), "Code128");
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->symbologyIdentifier, "]C1");
        EXPECT_EQ(got->text, c.decoded);
    }
}

} // namespace
} // namespace orv
