/*
 * Checks the codec that reads and writes style strings, and the text, cell, date, barcode and 2D
 * code styles built on it. The codec tests cover numbers, pair splitting and escaping. The style
 * tests then run whole objects through toStyle, parseStyle, fromTElement, toTElement, copyStyle
 * and comparison, for both current and older strings. New date styles take their time from the
 * clock, so tests that use them pin it. The screen scale is process-wide too, and the test that
 * changes it has to put it back.
 */
#include "model/el_style.h"

#include "base/screen_utils.h"
#include "base/time_utils.h"
#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_style_factory.h"
#include "model/el_table_cell_style.h"
#include "model/el_text_style.h"
#include "model/t_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv {
namespace {

TEST(StyleCodecTest, RealTexts)
{
    struct Case
    {
        double value;
        const char* text;
    };

    // Shortest round-trip digits; plain decimals from 1e-6 up to below 1e21, exponent form outside.
    const Case cases[] = {
            {20, "20.0"},
            {0, "0.0"},
            {-0.0, "-0.0"},
            {0.5, "0.5"},
            {-1.25, "-1.25"},
            {0.1, "0.1"},
            {0.1 + 0.2, "0.30000000000000004"},
            {1.0 / 3, "0.3333333333333333"},
            {123456789.125, "123456789.125"},
            {1e-6, "0.000001"},
            {1.5e-6, "0.0000015"},
            {1e-7, "1e-7"},
            {1.5e-7, "1.5e-7"},
            {-2.5e-10, "-2.5e-10"},
            {1e20, "100000000000000000000.0"},
            {123e18, "123000000000000000000.0"},
            {1e21, "1e+21"},
            {1.5e300, "1.5e+300"},
            {5e-324, "5e-324"},
            {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
            {std::nan(""), "NaN"},
            {std::numeric_limits<double>::infinity(), "Infinity"},
            {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StyleCodec::formatReal(c.value), QString::fromLatin1(c.text));
        // NaN and the infinities can be written, but parseReal refuses them, so the way back is
        // checked for finite values alone. Since -0.0 equals 0.0 in a comparison, the sign of zero
        // is checked by the text and not here.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(StyleCodec::parseReal(QString::fromLatin1(c.text)), c.value);
        }
    }
}

TEST(StyleCodecTest, NumberReading)
{
    struct IntCase
    {
        const char* text;
        std::optional<qint64> value;
    };

    // Blanks around a number and one sign are accepted. Leading zeros stay decimal, so "007" is 7.
    // Hex digits fill a 64-bit pattern, which makes sixteen F's read as -1, while a seventeenth
    // digit overflows and gives no value. Decimal text has to fit the signed range, and a fraction
    // or an exponent is refused even when the value is whole, as in "1.0".
    const IntCase ints[] = {
            {"90", 90},
            {"-1", -1},
            {"+7", 7},
            {" 12 ", 12},
            {"007", 7},
            {"0x1F", 31},
            {"0XfF", 255},
            {"-0x10", -16},
            {"0xFFFFFFFFFFFFFFFF", -1},
            {"9223372036854775807", std::numeric_limits<qint64>::max()},
            {"-9223372036854775808", std::numeric_limits<qint64>::min()},
            {"9223372036854775808", std::nullopt},
            {"0x1FFFFFFFFFFFFFFFF", std::nullopt},
            {"1.0", std::nullopt},
            {"1e3", std::nullopt},
            {"0x", std::nullopt},
            {"", std::nullopt},
            {"--1", std::nullopt},
            {"+-1", std::nullopt},
            {"１２", std::nullopt},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        // The table holds full-width digits, which are several bytes each in UTF-8. Read as
        // Latin-1 they would turn into other characters, and the case would no longer test digits
        // outside ASCII.
        EXPECT_EQ(StyleCodec::parseInt(QString::fromUtf8(c.text)), c.value);
    }

    struct RealCase
    {
        const char* text;
        std::optional<double> value;
    };

    // Digits may be missing on one side of the point, but an exponent needs its digits. Overflow
    // such as "1e400" gives no value instead of infinity, and hex is accepted for integers but not
    // here.
    const RealCase reals[] = {
            {"20", 20},
            {"20.0", 20},
            {" -0.5 ", -0.5},
            {"+.5", 0.5},
            {"5.", 5},
            {"1e3", 1000},
            {"1.5E-2", 0.015},
            {"abc", std::nullopt},
            {"1e", std::nullopt},
            {"", std::nullopt},
            {"NaN", std::nullopt},
            {"Infinity", std::nullopt},
            {"inf", std::nullopt},
            {"1e400", std::nullopt},
            {"0x10", std::nullopt},
            {"1,5", std::nullopt},
    };
    for (const RealCase& c : reals) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StyleCodec::parseReal(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(StyleCodecTest, SplitsPairs)
{
    // Pairs end at ";" and split at their first colon, so the url keeps its later colons. An empty
    // value drops the pair, as does a missing colon, but an empty key is kept. The later fontSize
    // wins. That leaves four entries: a, the empty key, url and fontSize.
    const StyleMap map = StyleCodec::convertStyle2Json(
            QStringLiteral("a:1;b:;noColon;:empty;url:http://x:8/p;fontSize:12;fontSize:14;;"));
    EXPECT_EQ(map.value("a"), QStringLiteral("1"));
    EXPECT_FALSE(map.contains("b"));
    EXPECT_FALSE(map.contains("noColon"));
    EXPECT_EQ(map.value(""), QStringLiteral("empty"));
    EXPECT_EQ(map.value("url"), QStringLiteral("http://x:8/p"));
    EXPECT_EQ(map.value("fontSize"), QStringLiteral("14"));
    EXPECT_EQ(map.size(), 4);

    // The pairs come out in the order they were added, z before a. The integer 1 stays "1" while
    // the real 2.0 keeps its ".0", and false is written out instead of being skipped.
    JsonRead::Json pairs = JsonRead::Json::object();
    pairs["z"] = 1;
    pairs["a"] = 2.0;
    pairs["flag"] = true;
    pairs["off"] = false;
    pairs["t"] = "x:y";
    EXPECT_EQ(StyleCodec::convertJson2StyleString(pairs),
              QStringLiteral("z:1;a:2.0;flag:true;off:false;t:x:y;"));
}

TEST(StyleCodecTest, SemicolonsAndBackslashesInTextValuesSurvive)
{
    // The values put a semicolon alone, at the end and between backslashes. The last one imitates
    // the "escapes" marker itself, which must come back as plain text.
    const QString values[] = {
            QStringLiteral("Serif;Bold"),
            QStringLiteral(";"),
            QStringLiteral("ends;"),
            QStringLiteral("C:\\fonts\\a;b\\"),
            QStringLiteral("escapes:1;"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        ElTextStyle style;
        style.fontFamily = value;
        // A second key shows that escaping the font name does not damage the rest of the string.
        style.bold = true;
        ElTextStyle read;
        read.parseStyle(style.toStyle());
        EXPECT_EQ(read.fontFamily, value);
        EXPECT_TRUE(read.bold);
    }
    // Strings without a ";" in a value are written as before, and older strings read as before: a
    // backslash in them is an ordinary character.
    ElTextStyle plain;
    plain.fontFamily = QStringLiteral("C:\\x\\");
    EXPECT_FALSE(plain.toStyle().startsWith(QStringLiteral("escapes")));
    // Without the marker, a backslash does not protect the semicolon after it. The font name
    // therefore ends in its backslash and bold is still found. The last pair gives "x\" for a, and
    // the leftover "y" has no colon and is dropped.
    const StyleMap old =
            StyleCodec::convertStyle2Json(QStringLiteral("fontFamily:C:\\dir\\;bold:true;a:x\\;y;"));
    EXPECT_EQ(old.value("fontFamily"), QStringLiteral("C:\\dir\\"));
    EXPECT_EQ(old.value("bold"), QStringLiteral("true"));
    EXPECT_EQ(old.value("a"), QStringLiteral("x\\"));
}

TEST(ElTextStyleTest, NewStylesWriteTheirDefaults)
{
    // The date style writes the clock value divided by 1000, so this setting appears as
    // time:1700000000000 below.
    TimeUtils::ScopedClock clock(1'700'000'000'000'000);

    struct Case
    {
        const char* name;
        std::unique_ptr<ElStyle> style;
        const char* text;
    };

    // Key order is part of the format: text and date put versions first, cells and barcodes put it
    // last. The 2D code writes its two relevance keys even when they are empty.
    Case cases[] = {
            {"text",
             getStyle(ElementType::Text),
             "versions:3.0;lineSpacing:0.0;letterSpacing:0.0;fontSize:20.0;"},
            {"cell",
             getStyle(ElementType::TableCell),
             "lineSpacing:0.0;letterSpacing:0.0;fontSize:20.0;versions:3.0;"},
            {"date",
             getStyle(ElementType::Date),
             "versions:3.0;lineSpacing:0.0;letterSpacing:0.0;fontSize:20.0;time:1700000000000;timeType:0;"
             "dateFormat:yyyy-MM-dd;timeFormat:2;"},
            {"barcode", getStyle(ElementType::Barcode), "fontSize:20.0;lineWidth:2.0;versions:3.0;"},
            {"2D code", getStyle(ElementType::QR), "versions:3.0;relevanceId:;relevanceName:;"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.style);
        EXPECT_EQ(c.style->toStyle(), QString::fromUtf8(c.text));
    }
}

TEST(ElTextStyleTest, StyleStringsRoundTrip)
{
    // getStyle creates a fresh date style further down, and its starting time comes from the
    // clock.
    TimeUtils::ScopedClock clock(1'700'000'000'000'000);
    ElTextStyle text;
    text.rotation = 270;
    text.textAlign = 2;
    text.bold = text.italic = text.underline = text.isLineThrough = text.isAntiWhite = true;
    text.lineSpacing = 1.5;
    text.letterSpacing = 0.25;
    text.fontSize = 33.3;
    text.fontId = 8;
    text.fontFamily = QStringLiteral("Noto Sans: CJK");

    ElTableCellStyle cell;
    cell.row = 2;
    cell.col = 1;
    cell.minRow = 1;
    cell.maxRow = 2;
    // Zero is the default here, so minCol is missing from the expected string although the other
    // bounds appear.
    cell.minCol = 0;
    cell.maxCol = 3;
    cell.combined = true;
    // A cell's default alignment is 1, not 0 as for plain text, so this 0 has to be written out or
    // it would be lost on reading.
    cell.textAlign = 0;

    ElDateStyle date;
    date.timeType = 1;
    date.time = 1709629620000;
    date.dateFormat = QStringLiteral("yyyy年MM月dd日");
    date.timePattern = QStringLiteral("HH时mm分");

    ElBarcodeStyle barcode;
    barcode.barcodeType = 20;
    barcode.rotation = 90;
    // This zero differs from the default, as does borderWidth below, so both must show up in the
    // string.
    barcode.textPosition = 0;
    barcode.fontFamily = QStringLiteral("Mono");
    barcode.lineWidth = 3;
    barcode.textPadding = 0.5;
    barcode.textTopPadding = 4;
    barcode.borderWidth = 0;
    barcode.itfType = 1;
    barcode.textAlign = 2;
    barcode.bold = barcode.italic = barcode.drawIsbn = true;
    barcode.characterNum = 3;

    ElQRCodeStyle code;
    code.qrType = ElQRCodeStyle::kPdf417;
    code.lineWidth = 2.5;
    code.qrTypeNumber = 1;
    code.qrErrorCorrectLevel = 4;
    code.moduleHeight = 6;
    code.preferredRatio = 3;
    code.securityLevel = 0;
    code.relevanceId = QStringLiteral("12");
    code.relevanceName = QStringLiteral("Box: A");
    code.templateCurrent = false;

    std::vector<std::unique_ptr<ElStyle>> styles;
    styles.push_back(text.clone());
    styles.push_back(cell.clone());
    styles.push_back(date.clone());
    styles.push_back(barcode.clone());
    styles.push_back(code.clone());
    for (const auto& style : styles) {
        const QString written = style->toStyle();
        SCOPED_TRACE(written.toStdString());
        std::unique_ptr<ElStyle> read =
                getStyle(dynamic_cast<ElTableCellStyle*>(style.get()) ? ElementType::TableCell
                         : dynamic_cast<ElDateStyle*>(style.get())    ? ElementType::Date
                         : dynamic_cast<ElTextStyle*>(style.get())    ? ElementType::Text
                         : dynamic_cast<ElBarcodeStyle*>(style.get()) ? ElementType::Barcode
                                                                      : ElementType::QR);
        read->parseStyle(written);
        // Comparing strings covers the written fields alone. The exact texts further down make
        // sure that the fields set above are really among them.
        EXPECT_EQ(read->toStyle(), written);
        EXPECT_EQ(read->versions, QStringLiteral("3.0"));
    }
    // The colon in the font name needs no escaping, because a pair is split at its first colon.
    EXPECT_EQ(
            styles[0]->toStyle(),
            QStringLiteral("rotation:270;textAlign:2;bold:true;italic:true;underline:true;isLineThrough:true;"
                           "isAntiWhite:true;versions:3.0;lineSpacing:1.5;letterSpacing:0.25;fontSize:33.3;"
                           "fontId:8;fontFamily:Noto Sans: CJK;"));
    EXPECT_EQ(
            styles[1]->toStyle(),
            QStringLiteral("textAlign:0;row:2;col:1;minRow:1;maxRow:2;maxCol:3;combined:true;lineSpacing:0.0;"
                           "letterSpacing:0.0;fontSize:20.0;versions:3.0;"));
    EXPECT_EQ(styles[3]->toStyle(),
              QStringLiteral(
                      "rotation:90;barcodeType:20;textPosition:0;fontSize:20.0;fontFamily:Mono;lineWidth:3.0;"
                      "textPadding:0.5;textTopPadding:4.0;borderWidth:0.0;itfType:1;textAlign:2;bold:true;"
                      "italic:true;drawIsbn:true;characterNum:3;versions:3.0;"));
    // qrType is the one type field set above, yet it is written under two keys, qrType and
    // qrCodeType.
    EXPECT_EQ(
            styles[4]->toStyle(),
            QStringLiteral("qrType:1;qrCodeType:1;lineWidth:2.5;qrTypeNumber:1;qrErrorCorrectLevel:4;"
                           "moduleHeight:6.0;preferredRatio:3.0;securityLevel:0;versions:3.0;relevanceId:12;"
                           "relevanceName:Box: A;templateCurrent:false;"));
}

TEST(ElTextStyleTest, ReadsValuesAndDefaults)
{
    // No string at all leaves the style untouched: the size stays 31 and the version stays 3.0. An
    // empty string behaves differently, as OldStringsConvert shows.
    ElTextStyle absent;
    absent.fontSize = 31;
    absent.parseStyle(std::nullopt);
    EXPECT_EQ(absent.fontSize, 31);
    EXPECT_EQ(absent.versions, QStringLiteral("3.0"));

    struct Case
    {
        const char* name;
        const char* text;
        int rotation;
        bool vertical;
        int textAlign;
        int cellTextAlign;
        bool bold;
    };

    // Rotation is read as a real number and cut to a whole one, so 270.9 gives 270, and unreadable
    // text gives 0. Alignment must be an integer, so "1.0" falls back to the default. The form of
    // bold depends on the version: "1" counts in old strings alone, and "true" does not count
    // there.
    const Case cases[] = {
            {"real rotation", "rotation:90.0;versions:3.0;", 90, true, 0, 1, false},
            {"negative quarter", "rotation:-90;versions:3.0;", -90, true, 0, 1, false},
            {"three quarters", "rotation:270.9;versions:3.0;", 270, true, 0, 1, false},
            {"half turn", "rotation:180;versions:3.0;", 180, false, 0, 1, false},
            {"bad rotation", "rotation:NaN;versions:3.0;", 0, false, 0, 1, false},
            {"fractional align", "textAlign:1.0;versions:3.0;", 0, false, 0, 1, false},
            {"hex align", "textAlign:0x2;versions:3.0;", 0, false, 2, 2, false},
            {"old bold key beside version", "bold:1;versions:3.0;", 0, false, 0, 1, false},
            {"old bold key unversioned", "bold:1;", 0, false, 0, 1, true},
            {"true bold unversioned", "bold:true;", 0, false, 0, 1, false},
            {"old align", "align:2;textAlign:1;", 0, false, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElTextStyle text;
        text.parseStyle(QString::fromLatin1(c.text));
        EXPECT_EQ(text.rotation, c.rotation);
        EXPECT_EQ(text.isVertical(), c.vertical);
        EXPECT_EQ(text.textAlign, c.textAlign);
        EXPECT_EQ(text.bold, c.bold);
        // The same text goes through a cell to show the different fallback: unreadable alignment
        // gives 1 instead of 0. The old align key, which wins over textAlign in plain text, does
        // not affect the cell.
        ElTableCellStyle cell;
        cell.parseStyle(QString::fromLatin1(c.text));
        EXPECT_EQ(cell.textAlign, c.cellTextAlign);
    }
}

TEST(ElTextStyleTest, OldStringsConvert)
{
    // A null QString still counts as a present string. It is read as an old one without a version,
    // so earlier values are reset: bold is cleared and the size goes from 50 back to 20.
    ElTextStyle empty;
    empty.bold = true;
    empty.fontSize = 50;
    empty.parseStyle(QString());
    EXPECT_FALSE(empty.versions);
    EXPECT_FALSE(empty.bold);
    EXPECT_EQ(empty.fontSize, 20);

    // Old strings use "italy" for italic, and their spacings are converted: a line spacing of 20
    // becomes 2 and a letter spacing of 0.5 becomes 5.
    ElTextStyle old;
    old.parseStyle(QStringLiteral("italy:1;underline:1;lineSpacing:20;letterSpacing:0.5;fontSize:40;"));
    EXPECT_TRUE(old.italic);
    EXPECT_TRUE(old.underline);
    EXPECT_EQ(old.lineSpacing, 2);
    EXPECT_EQ(old.letterSpacing, 5);

    // The cell is used twice on purpose. The second string carries a current version, so
    // isCombined is ignored, and combined must fall back to false instead of keeping the first
    // result.
    ElTableCellStyle cell;
    cell.parseStyle(QStringLiteral("isCombined:true;align:2;"));
    EXPECT_TRUE(cell.combined);
    EXPECT_EQ(cell.textAlign, 1);
    cell.parseStyle(QStringLiteral("isCombined:true;versions:3.0;"));
    EXPECT_FALSE(cell.combined);

    // Sizes of strings before 2.0 were screen pixels: back to dots, then whole dots.
    ScreenUtils::init1MM(16, 2);

    struct Case
    {
        const char* name;
        const char* text;
        double ratio;
        double dpiRatio;
        double fontSize;
    };

    // Current sizes are multiplied by dpiRatio before rounding, so 12.5 at scale 2 is exactly 25,
    // not 26. Old sizes are divided by ratio: 30 / 1.5 = 20 and 30 / 0.5 = 60. A version below
    // 2.0, an unreadable one and a missing one all take the old path. A ratio of 0 cannot be
    // divided by, so the default 20 remains.
    const Case cases[] = {
            {"current rounds half up", "fontSize:12.5;versions:3.0;", 1, 1, 13},
            {"current below half", "fontSize:12.4;versions:3.0;", 1, 1, 12},
            {"current at double scale", "fontSize:12.5;versions:3.0;", 1, 2, 25},
            {"version 1.9 is old", "fontSize:30;versions:1.9;", 1.5, 1, 20},
            {"version text not a number is old", "fontSize:30;versions:abc;", 1.5, 1, 20},
            {"unversioned", "fontSize:30;", 0.5, 1, 60},
            {"zero ratio keeps the default", "fontSize:30;", 0, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TElement element;
        element.style = QString::fromLatin1(c.text);
        ElTextStyle text;
        text.fromTElement(element, c.ratio, c.dpiRatio, 0);
        EXPECT_EQ(text.fontSize, c.fontSize);
        // Barcodes must follow the same size rules as text, so they share the table.
        ElBarcodeStyle barcode;
        barcode.fromTElement(element, c.ratio, c.dpiRatio, 0);
        EXPECT_EQ(barcode.fontSize, c.fontSize);
    }
    // Other tests in the same process count on a scale of 8. The checks above do not leave the
    // test when they fail, so this line is still reached.
    ScreenUtils::init1MM(8, 1);
}

TEST(ElTextStyleTest, CellsKeepMergeThroughTheElement)
{
    ElTableCellStyle merged;
    merged.combined = true;
    merged.minRow = 1;
    merged.maxRow = 2;
    // The id travels in a field of the element and not in the style string, so both have to be
    // stored to restore a merged cell. The row bounds and the combined flag come back through the
    // string.
    merged.combineId = 77;
    TElement element;
    element.type = elementTypeCode(ElementType::TableCell);
    merged.toTElement(element, 1);
    EXPECT_EQ(element.combineId, 77);
    EXPECT_FALSE(element.style->contains("combineId"));
    ElTableCellStyle read;
    read.fromTElement(element, 1, 1, 0);
    EXPECT_TRUE(read.combined);
    EXPECT_EQ(read.maxRow, 2);
    EXPECT_EQ(read.combineId, 77);
}

TEST(ElTextStyleTest, CopyAndEquality)
{
    // A new date style would start at 1000 under this clock, so the 5 found in the copy below must
    // come from the source.
    TimeUtils::ScopedClock clock(1'000'000);
    ElDateStyle date;
    date.timeType = 1;
    date.time = 5;
    date.fontSize = 44;
    date.isAntiWhite = true;
    ElBarcodeStyle barcode;
    barcode.fontSize = 99;
    barcode.rotation = 90;

    ElTextStyle text;
    // Barcodes are outside the text family. Their size and rotation must not leak in, even though
    // text has fields of the same names.
    text.copyStyle(barcode);
    EXPECT_EQ(text.fontSize, 20);
    EXPECT_EQ(text.rotation, 0);
    // A date is a text style, so the shared fields are taken, reverse video included.
    text.copyStyle(date);
    EXPECT_EQ(text.fontSize, 44);
    EXPECT_TRUE(text.isAntiWhite);

    ElDateStyle other;
    other.copyStyle(date);
    EXPECT_EQ(other.time, 5);
    EXPECT_EQ(other.timeType, 1);

    ElTableCellStyle cell;
    cell.combined = true;
    cell.row = 3;
    ElTableCellStyle cellCopy;
    cellCopy.copyStyle(cell);
    EXPECT_TRUE(cellCopy.combined);
    EXPECT_EQ(cellCopy.row, 3);
    EXPECT_EQ(cellCopy.textAlign, 1);

    // Equality of text styles ignores reverse video and the cell and date fields.
    ElTextStyle a;
    ElTableCellStyle b;
    // Alignment does count in the comparison. A cell starts at 1 and plain text at 0, so they must
    // be brought together before the ignored fields can be tested.
    b.textAlign = 0;
    b.isAntiWhite = true;
    b.row = 4;
    EXPECT_TRUE(a == b);
    b.fontSize = 21;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == barcode);
    // Barcodes compare by identity: one equals itself, but not a copy holding the same values.
    EXPECT_TRUE(barcode == barcode);
    EXPECT_FALSE(barcode == ElBarcodeStyle(barcode));

    // Caches are not copied.
    const auto holder = std::make_shared<int>(0);
    // This gives the cache a non-null pointer without building a paragraph. The shared pointer
    // owns the int and merely shows its address under the other type, so it may be tested for null
    // but not dereferenced.
    a.paragraph.value =
            std::shared_ptr<TextParagraph>(holder, reinterpret_cast<TextParagraph*>(holder.get()));
    ASSERT_TRUE(a.paragraph.value);
    const ElTextStyle aCopy(a);
    EXPECT_FALSE(aCopy.paragraph.value);
}

TEST(ElTextStyleTest, UnknownKindsAndClassesAreLeftAlone)
{
    // Codes must run from 0 without gaps, because the result is dereferenced unchecked. Code 17
    // has no kind, so the count cannot exceed 17 unless the last check changes too. Adding a kind
    // also requires a style for it in getStyle.
    for (int code = 0; code < kElementTypeCount; ++code) {
        const ElementType kind = *elementTypeFromCode(code);
        EXPECT_NE(getStyle(kind), nullptr) << elementTypeName(kind).toStdString();
    }
    EXPECT_EQ(elementTypeName(ElementType::TableCell), QStringLiteral("ElementType.tableCell"));
    EXPECT_FALSE(elementTypeFromCode(17));
}

} // namespace
} // namespace orv
