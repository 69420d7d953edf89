/*
 * Checks which texts a barcode or two-dimensional code element accepts, as answered by
 * TemplateUtils::updateCodeType. Both tests walk a table whose rows give the style numbers, the
 * text and the expected answer. Each row gets a new style object, so settings can't leak from one
 * row into the next.
 */
#include "model/template_utils_code_type.h"

#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_text_style.h"
#include "model/element_type.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(UpdateCodeTypeTest, BarcodeContentsByType)
{
    struct Case
    {
        const char* name;
        int type;
        // For type 10 this number changes the answer: 0 takes "ab|12", 1 refuses "ab", 3 takes
        // "1234" but not the odd-length "123", and 7 refuses even "1".
        int characterNum;
        const char* content;
        bool fits;
    };

    const Case cases[] = {
            {"Code 128 non-ASCII", 10, 0, "箱", false},
            {"Code 128 set B", 10, 0, "ab|12", true},
            {"Code 128 lower case in set A", 10, 1, "ab", false},
            {"Code 128 set C odd", 10, 3, "123", false},
            {"Code 128 set C even", 10, 3, "1234", true},
            {"Code 128 no sets", 10, 7, "1", false},
            {"GS1-128 set B only", 19, 2, "ab", true},
            {"Codabar", 11, 0, "12-34$", true},
            {"Codabar letters", 11, 0, "ab", false},
            {"Code 39", 12, 0, "AB 12", true},
            {"Code 93 lower case", 13, 0, "ab", false},
            {"UPC-A letters", 14, 0, "12a", false},
            {"EAN-13 digits of any length", 16, 0, "123", true},
            {"ITF-16 digits", 21, 0, "12", true},
            {"Telepen digits only", 25, 0, "a", false},
            {"RM4SCC lower case", 26, 0, "ab12", false},
            {"RM4SCC", 26, 0, "AB12", true},
            {"unknown type", 40, 0, "anything", true},
            {"empty content", 14, 0, "", true},
    };
    for (const Case& c : cases) {
        // The expectation below sits on one source line for all rows, so the trace is what tells
        // which row failed.
        SCOPED_TRACE(c.name);
        ElBarcodeStyle style;
        style.barcodeType = c.type;
        style.characterNum = c.characterNum;
        EXPECT_EQ(TemplateUtils::updateCodeType(
                          elementTypeCode(ElementType::Barcode), style, QString::fromUtf8(c.content)),
                  c.fits);
    }
}

TEST(UpdateCodeTypeTest, TwoDimensionalContentsByType)
{
    struct Case
    {
        const char* name;
        int qrType;
        // 0 leaves the version free, so long text still fits. Version 1 at level 4 holds only 10
        // alphanumeric characters, so the 20 letters of the last row are refused.
        int typeNumber;
        int level;
        const char* content;
        bool fits;
    };

    const Case cases[] = {
            {"Data Matrix with CJK", 2, 0, 1, "箱1", false},
            {"Data Matrix", 2, 0, 1, "abc", true},
            {"PDF417 anything", 1, 0, 1, "箱", true},
            {"Aztec anything", 3, 0, 1, "箱", true},
            {"QR free version", 0, 0, 1, "a long text that needs a large version", true},
            {"QR version 1 high, 20 characters", 0, 1, 4, "ABCDEFGHIJKLMNOPQRST", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElQRCodeStyle style;
        style.qrType = c.qrType;
        style.qrTypeNumber = c.typeNumber;
        style.qrErrorCorrectLevel = c.level;
        EXPECT_EQ(TemplateUtils::updateCodeType(
                          elementTypeCode(ElementType::QR), style, QString::fromUtf8(c.content)),
                  c.fits);
    }
    ElTextStyle text;
    EXPECT_TRUE(TemplateUtils::updateCodeType(elementTypeCode(ElementType::Text), text, "箱"));
    // A text style under the barcode element type must be accepted too, although the same
    // character is refused with a real barcode style of type 10.
    ElTextStyle notABarcodeStyle;
    EXPECT_TRUE(TemplateUtils::updateCodeType(elementTypeCode(ElementType::Barcode), notABarcodeStyle, "箱"));
}

} // namespace
} // namespace orv
