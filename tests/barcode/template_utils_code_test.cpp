/*
 * Tests the helpers that decide whether a text fits a barcode type and that compute its check
 * digits. Tables pair texts with the expected verdict for the character classes, the Code 128 sets
 * and the expansion of UPC-E to UPC-A. For Code 128 sets A and B, an accepted text is also passed
 * to the matching encoder, so the helper and the encoder cannot drift apart unnoticed on these
 * texts.
 */
#include "barcode/template_utils_code.h"

#include "barcode/barcode.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace TemplateUtils;

TEST(TemplateUtilsCode, CharacterClasses)
{
    struct Case
    {
        const char* name;
        bool (*check)(const QString&);
        QString text;
        bool expected;
    };

    // An empty text passes where no character breaks the rule. The full-width digit is a digit in
    // Unicode but not one of 0 to 9, and the star is refused because Code 39 keeps it for start
    // and stop. U+9FA6 lies just past the accepted ideographs.
    const Case cases[] = {
            {"digits", checkUpcA, "0123456789", true},
            {"digits, empty", checkUpcA, "", true},
            {"digits, letter", checkUpcA, "12a", false},
            {"digits, full-width digit", checkUpcA, QString::fromUtf8("\uff11"), false},
            {"Code 39 set", checkCode39, "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ-.$/+%", true},
            {"Code 39 lower case", checkCode39, "abc", false},
            {"Code 39 star", checkCode39, "A*", false},
            {"Codabar set", checkCodeBar, "0123456789-$:/.+", true},
            {"Codabar letter", checkCodeBar, "A1", false},
            {"RM4SCC upper", checkRm4scc, "AB12", true},
            {"RM4SCC lower", checkRm4scc, "ab12", false},
            {"Code 128 C even", checkCode128C, "1234", true},
            {"Code 128 C odd", checkCode128C, "123", false},
            {"Code 128 C empty", checkCode128C, "", true},
            {"Chinese ideograph", isContainChinese, QString::fromUtf8("A\u4e2d"), true},
            {"CJK beyond the range", isContainChinese, QString::fromUtf8("\u9fa6\u3042"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check(c.text), c.expected);
    }
}

TEST(TemplateUtilsCode, Code128ChecksAcceptWhatEachSetEncodes)
{
    struct Case
    {
        const char* name;
        QString text;
        bool a, b, c;
    };

    const Case cases[] = {
            // Hyphens, slashes, colons, at signs and underscores are in both sets A and B.
            {"date", "2024-03-05", true, true, false},
            {"path and time", "A/B:12@X_Y", true, true, false},
            {"lower case", "ab", false, true, false},
            {"bar and tilde only in B", "AB|~", false, true, false},
            {"controls only in A", QString::fromUtf8("A\x01\x1f"), true, false, false},
            {"DEL only in B", QString::fromUtf8("a\x7f"), false, true, false},
            {"non-ASCII", QString::fromUtf8("caf\u00e9"), false, false, false},
            {"function characters are not content", QString::fromUtf8("\u00fa"), false, false, false},
            {"digits", "1234", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkCode128A(c.text), c.a);
        EXPECT_EQ(checkCode128B(c.text), c.b);
        EXPECT_EQ(checkCode128C(c.text), c.c);
        // With all three sets allowed, one set that takes the text is enough; with none allowed,
        // as further down, even plain text is refused.
        EXPECT_EQ(checkCode128(c.text, true, true, true), c.a || c.b || c.c);
        // What a check accepts, the encoder restricted to that set draws.
        if (c.a) {
            EXPECT_NO_THROW(Barcode::code128(true, false, false)->verify(c.text));
        }
        if (c.b) {
            EXPECT_NO_THROW(Barcode::code128(false, true, false)->verify(c.text));
        }
    }
    EXPECT_FALSE(checkCode128("AB-12", false, false, false));
    EXPECT_FALSE(checkCode128("ab", true, false, false));
    EXPECT_TRUE(checkCode128("ab|12", true, true, true));
}

TEST(TemplateUtilsCode, CheckDigits)
{
    // Weights 3 and 1 alternate from the right, so the 11 and 12 digit inputs need no separate
    // rule. Here the weighted sum is 58, and 2 completes it to 60. The empty text sums to 0 and
    // gives "0", not "10".
    EXPECT_EQ(checkSumModulo10("03600029145"), "2");
    EXPECT_EQ(checkSumModulo10("590123412345"), "7");
    EXPECT_EQ(checkSumModulo10(""), "0");
    EXPECT_TRUE(checkLength("abcdefghijk", 12)); // n - 1 characters of anything
    // At the full length the last digit must be the right check digit, so 2 passes and 3 fails.
    // One character less passes without a check, and two less fail.
    EXPECT_TRUE(checkLength("036000291452", 12));
    EXPECT_FALSE(checkLength("036000291453", 12));
    EXPECT_FALSE(checkLength("0360002914", 12));

    struct Case
    {
        QString text;
        QString upca;
        bool upce;
    };

    // The last of the six digits selects the expansion. "123457" becomes 0, 12345, 00007 and check
    // digit 2, while "123453" becomes 0, 12300, 00045 and check digit 1. With eight digits the
    // given check digit is kept, so "01234570" still expands but checkUPCE refuses it. Texts that
    // cannot be expanded give an empty string.
    const Case cases[] = {
            {"123457", "012345000072", true},   // last digit 5 to 9
            {"123453", "012300000451", true},   // last digit 3
            {"0123457", "012345000072", true},  // number system 0, check digit computed
            {"01234572", "012345000072", true}, // with its right check digit
            {"01234570", "012345000070", false},
            {"2123457", "", false}, // number system 2
            {"12345", "", false},
            {"12345a", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(upceToUpca(c.text), c.upca);
        EXPECT_EQ(checkUPCE(c.text), c.upce);
    }
}

} // namespace
} // namespace orv
