/*
 * Checks how three element styles turn stored settings into something that can be drawn: a linear
 * symbology, a two-dimensional symbology or link, and a formatted date. The tests walk tables of
 * cases: a row fills a fresh style, one method runs, and the resulting fields are compared, with
 * the row's name or text traced into failures. Style strings are tested in both directions,
 * parseStyle for reading and toStyle for writing, including which key wins when two keys name the
 * same setting. The border test changes the shared screen scale and puts it back at its end, and
 * the clock test replaces the time source for its own scope.
 */
#include "barcode/barcode.h"
#include "barcode/barcode_exception.h"
#include "base/screen_utils.h"
#include "base/time_utils.h"
#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_qr_code_style.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace orv {
namespace {

// The type code and the content decide together: content that the wanted symbology cannot hold
// falls back to Code 128 and raises invalidContent. UPC-A takes 11 digits, or 12 with a matching
// check digit. For 03600029145 the odd places sum to 14, times 3 is 42, the even places add 16,
// and 58 needs a 2 to reach a multiple of ten, so a final 2 is accepted and a final 3 refused.
TEST(ElBarcodeStyleTest, ChoosesSymbologyOrFallsBack)
{
    struct Case
    {
        const char* name;
        int type;
        const char* content;
        LinearSymbology symbology;
        bool invalid;
    };

    // ITF codes digits in pairs, so 123 is refused while 1234 fits. The add-on symbologies EAN-5
    // and EAN-2 want exactly five and two digits. The EAN-13, EAN-8 and ISBN rows leave out the
    // check digit and are still valid.
    const Case cases[] = {
            {"UPC-A without check digit", 14, "03600029145", LinearSymbology::UpcA, false},
            {"UPC-A with right check digit", 14, "036000291452", LinearSymbology::UpcA, false},
            {"UPC-A with wrong check digit", 14, "036000291453", LinearSymbology::Code128, true},
            {"UPC-A too short", 14, "12345", LinearSymbology::Code128, true},
            {"ITF odd", 18, "123", LinearSymbology::Code128, true},
            {"ITF even", 18, "1234", LinearSymbology::Itf, false},
            {"EAN-5 with letter", 22, "1234a", LinearSymbology::Code128, true},
            {"EAN-5", 22, "12345", LinearSymbology::Ean5, false},
            {"EAN-2 too long", 23, "123", LinearSymbology::Code128, true},
            {"EAN-2", 23, "12", LinearSymbology::Ean2, false},
            {"EAN-13", 16, "400638133393", LinearSymbology::Ean13, false},
            {"EAN-8", 17, "9638507", LinearSymbology::Ean8, false},
            {"ISBN", 24, "978316148410", LinearSymbology::Isbn, false},
            {"UPC-E", 15, "0123456", LinearSymbology::UpcE, false},
            {"UPC-E too short", 15, "01234", LinearSymbology::Code128, true},
            {"Codabar takes anything", 11, "a b", LinearSymbology::Codabar, false},
            {"Telepen", 25, "x", LinearSymbology::Telepen, false},
            {"RM4SCC", 26, "x", LinearSymbology::Rm4scc, false},
            {"GS1-128", 19, "x", LinearSymbology::Gs128, false},
            {"Code 39", 12, "x", LinearSymbology::Code39, false},
            {"Code 93", 13, "x", LinearSymbology::Code93, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElBarcodeStyle style;
        style.barcodeType = c.type;
        // The flag starts at the opposite of the expected value, so the check below passes only if
        // chooseBarcode writes it, for valid content as well as invalid.
        style.invalidContent.value = !c.invalid;
        const LinearChoice choice = style.chooseBarcode(style.barcodeType, QString::fromLatin1(c.content));
        EXPECT_EQ(choice.symbology, c.symbology);
        EXPECT_EQ(style.invalidContent.value, c.invalid);
        // The fallback must leave code sets A, B and C open, because the refused content can hold
        // letters as well as digits.
        if (c.invalid) {
            EXPECT_TRUE(choice.useCode128A && choice.useCode128B && choice.useCode128C);
        }
    }
    // An unknown type draws Code 128 and leaves the flag alone.
    ElBarcodeStyle unknown;
    // No row above uses code 40. The flag is preset to true to show that this path neither sets
    // nor clears it, unlike the known types.
    unknown.barcodeType = 40;
    unknown.invalidContent.value = true;
    EXPECT_EQ(unknown.chooseBarcode(unknown.barcodeType, "x").symbology, LinearSymbology::Code128);
    EXPECT_TRUE(unknown.invalidContent.value);

    // The symbology made for the choice is the one its factory names.
    ElBarcodeStyle upc;
    upc.barcodeType = 14;
    EXPECT_EQ(upc.getBarcode("03600029145")->name(), QStringLiteral("UPC A"));
    // One digit is too short for UPC-A, so the object made must be the same kind as the one a
    // default style makes for that content.
    EXPECT_EQ(upc.getBarcode("1")->name(), ElBarcodeStyle().getBarcode("1")->name());
    EXPECT_TRUE(upc.invalidContent.value);
}

// characterNum limits the Code 128 code sets: 0 allows A, B and C, while 1, 2 and 3 allow just A,
// B or C in turn. A value outside that range, here 7, allows none and is not treated as 0.
TEST(ElBarcodeStyleTest, CodeSetsAndBorders)
{
    struct SetCase
    {
        int characterNum;
        bool a, b, c;
    };

    const SetCase sets[] = {{0, true, true, true},
                            {1, true, false, false},
                            {2, false, true, false},
                            {3, false, false, true},
                            {7, false, false, false}};
    for (const SetCase& s : sets) {
        SCOPED_TRACE(s.characterNum);
        ElBarcodeStyle style;
        style.characterNum = s.characterNum;
        // Type 19, GS1-128, must follow characterNum in the same way as type 10.
        for (const int type : {10, 19}) {
            style.barcodeType = type;
            const LinearChoice choice = style.chooseBarcode(type, "ab");
            EXPECT_EQ(choice.useCode128A, s.a);
            EXPECT_EQ(choice.useCode128B, s.b);
            EXPECT_EQ(choice.useCode128C, s.c);
        }
    }
    // Sixteen pixels per millimetre against eight dots per millimetre makes two pixels per dot, so
    // a border width given in dots differs from the one in pixels and a forgotten conversion
    // shows.
    ScreenUtils::init1MM(16, 1);

    struct BorderCase
    {
        const char* name;
        int itfType;
        double borderWidth;
        std::optional<double> width;
        bool shown;
    };

    // Whole dots times two pixels per dot; type 0 uses the module width.
    const BorderCase borders[] = {
            {"module width", 0, 0, 6, true},
            {"own width", 1, 2.7, 4, true},
            {"own width zero", 1, 0, 0, false},
            {"factory default", 5, 1, std::nullopt, true},
            {"factory default hidden", 5, 0, std::nullopt, false},
    };
    for (const BorderCase& b : borders) {
        SCOPED_TRACE(b.name);
        ElBarcodeStyle style;
        style.barcodeType = 20;
        style.lineWidth = 3.9;
        style.itfType = b.itfType;
        style.borderWidth = b.borderWidth;
        // Fractions of a dot are dropped before scaling: with itfType 0 the line width 3.9 becomes
        // 3 dots and 6 pixels, and with itfType 1 the border width 2.7 becomes 2 dots and 4
        // pixels. With itfType 0 a border width of 0 does not hide the border; with 1 and 5 it
        // does.
        const LinearChoice choice = style.chooseBarcode(style.barcodeType, "1234567890123");
        EXPECT_EQ(choice.symbology, LinearSymbology::Itf14);
        EXPECT_EQ(choice.borderWidth, b.width);
        EXPECT_EQ(choice.showBorder, b.shown);
    }
    // No guard object restores the scale here. EXPECT failures do not leave the test, so this line
    // still runs after them, but an early return added above would leak the doubled scale into
    // later tests.
    ScreenUtils::init1MM(8, 1);
}

// Reading prefers barcodeType over codeType. A barcodeType that is present but not a number gives
// the default 10 and does not fall back to codeType. For the caption place, fontType:0 gives 0 in
// the row without a versions key, and textPosition:1 gives 1 in the row that has one.
TEST(ElBarcodeStyleKeysTest, TypeKeysOldAndNew)
{
    struct Case
    {
        const char* text;
        int type;
        int textPosition;
    };

    const Case cases[] = {
            {"codeType:16;versions:3.0;", 16, 2},
            {"barcodeType:20;codeType:16;versions:3.0;", 20, 2},
            {"barcodeType:x;codeType:16;versions:3.0;", 10, 2},
            {"fontType:0;codeType:12;", 12, 0},
            {"fontType:0;textPosition:1;versions:3.0;", 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ElBarcodeStyle style;
        style.parseStyle(QString::fromLatin1(c.text));
        EXPECT_EQ(style.barcodeType, c.type);
        EXPECT_EQ(style.textPosition, c.textPosition);
    }

    struct Written
    {
        int type;
        const char* head;
    };

    // Type 16 is written under both keys, type 20 under barcodeType alone, and the default 10
    // under neither. Since startsWith is used, the place of these keys at the front is part of
    // what is checked.
    const Written written[] = {
            {16, "barcodeType:16;codeType:16;fontSize"}, {20, "barcodeType:20;fontSize"}, {10, "fontSize"}};
    for (const Written& w : written) {
        ElBarcodeStyle style;
        style.barcodeType = w.type;
        EXPECT_TRUE(style.toStyle().startsWith(QString::fromLatin1(w.head))) << w.type;
    }
    ElBarcodeStyle fonts;
    fonts.fontFamily = QStringLiteral("Serif");
    EXPECT_EQ(fonts.getFontFamily(), QStringLiteral("Serif"));
}

// The versions key changes which names count. With it, qrCodeType is read first and qrType is the
// substitute; without it, codeType is read and qrCodeType is ignored, so the last row stays at 0.
TEST(ElQRCodeStyleTest, TypeKeysAndDefaults)
{
    struct Case
    {
        const char* text;
        int type;
    };

    const Case cases[] = {
            {"qrCodeType:3;versions:3.0;", 3},
            {"qrType:2;versions:3.0;", 2},
            {"qrCodeType:1;qrType:2;versions:3.0;", 1},
            {"codeType:1;qrCodeType:2;", 1},
            {"qrCodeType:2;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ElQRCodeStyle style;
        style.parseStyle(QString::fromLatin1(c.text));
        EXPECT_EQ(style.qrType, c.type);
    }
    ElQRCodeStyle aztec;
    aztec.qrType = ElQRCodeStyle::kAztec;
    // The exact string shows that default options are left out, while both relevance keys are
    // written even when empty.
    EXPECT_EQ(aztec.toStyle(), QStringLiteral("qrCodeType:3;versions:3.0;relevanceId:;relevanceName:;"));
    ElQRCodeStyle read;
    // Starting from a non-empty id proves that an empty value in the string overwrites the field
    // instead of being skipped.
    read.relevanceId = QStringLiteral("old");
    read.parseStyle(aztec.toStyle());
    EXPECT_EQ(read.relevanceId, QString());
    // These settings are absent from the string, so reading it must leave them at their defaults.
    EXPECT_EQ(read.qrTypeNumber, 0);
    EXPECT_EQ(read.securityLevel, 2);
    EXPECT_TRUE(read.templateCurrent);
    ElQRCodeStyle version1;
    version1.qrTypeNumber = 1;
    EXPECT_TRUE(version1.toStyle().startsWith("qrTypeNumber:1;"));
}

// choose2D replaces options outside their range: level 5 becomes 1, and security 9 becomes 2,
// while security 0 is a real value and is kept. A type number of 0 means no fixed number and gives
// an empty optional. A template QR ignores its level 4 and type number 5 and is drawn with the
// default choice.
TEST(ElQRCodeStyleTest, BuildsAndKeepsSymbology)
{
    struct Case
    {
        const char* name;
        int qrType;
        int level;
        int typeNumber;
        int security;
        Choice2D expected;
    };

    const Case cases[] = {
            {"QR low by default", 0, 1, 0, 2, {Symbology2D::QR, 1, std::nullopt, 2, 2, 2}},
            {"QR unknown level", 0, 5, 3, 2, {Symbology2D::QR, 1, 3, 2, 2, 2}},
            {"QR high", 0, 4, 0, 2, {Symbology2D::QR, 4, std::nullopt, 2, 2, 2}},
            {"PDF417 unknown security", 1, 1, 0, 9, {Symbology2D::Pdf417, 1, std::nullopt, 2, 2, 2}},
            {"PDF417 level 0", 1, 1, 0, 0, {Symbology2D::Pdf417, 1, std::nullopt, 2, 2, 0}},
            {"Data Matrix", 2, 1, 0, 2, {Symbology2D::DataMatrix, 1, std::nullopt, 2, 2, 2}},
            {"Aztec", 3, 1, 0, 2, {Symbology2D::Aztec, 1, std::nullopt, 2, 2, 2}},
            {"template QR ignores options", 4, 4, 5, 2, {Symbology2D::QR, 1, std::nullopt, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElQRCodeStyle style;
        style.qrType = c.qrType;
        style.qrErrorCorrectLevel = c.level;
        style.qrTypeNumber = c.typeNumber;
        style.securityLevel = c.security;
        EXPECT_EQ(style.choose2D(), c.expected);
    }
    ElQRCodeStyle style;
    std::shared_ptr<const Barcode> first;
    // The first build can throw when there is no QR encoder. The skip leaves the test, so the
    // checks below can rely on first being set.
    try {
        first = style.qrBar();
    } catch (const BarcodeException&) {
        GTEST_SKIP() << "the QR encoder is not built in";
    }
    // qrBar hands out the same object until getBarcodeType builds a new one, which then becomes
    // the kept one. Both pointers stay held here, so a freed address cannot be reused and make two
    // different objects compare equal.
    EXPECT_EQ(style.qrBar(), first);
    const auto second = style.getBarcodeType();
    EXPECT_NE(second, first);
    EXPECT_EQ(style.qrBar(), second);
    // A copied style must build its own symbology instead of sharing the kept one.
    EXPECT_NE(ElQRCodeStyle(style).qrBar(), second);
}

// The link carries the id and name joined by an underscore, then the number passed to getContent.
// The joint is a question mark when the text has none, nothing when the text ends in one, even
// with a blank after it, and an ampersand when a query is already there. An underscore inside the
// id becomes %5F, so the first plain underscore still marks where the name begins.
TEST(ElQRCodeStyleTest, TemplateLinkKeepsItsFields)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* id;
        const char* templateName;
        const char* link;
    };

    const Case cases[] = {
            {"no query", "abc", "12", "Box", "abc?QM-tid=12_Box&QM-pid=2"},
            {"open query", "abc? ", "12", "Box", "abc? QM-tid=12_Box&QM-pid=2"},
            {"query", "abc?k=v", "12", "Box", "abc?k=v&QM-tid=12_Box&QM-pid=2"},
            {"name with link characters",
             "abc",
             "12",
             "A&QM-pid=9#x=1",
             "abc?QM-tid=12_A%26QM-pid%3D9%23x%3D1&QM-pid=2"},
            {"name with blank and CJK", "abc", "12", "箱 1", "abc?QM-tid=12_%E7%AE%B1%201&QM-pid=2"},
            {"id with separator", "abc", "1_2", "B", "abc?QM-tid=1%5F2_B&QM-pid=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElQRCodeStyle style;
        style.qrType = ElQRCodeStyle::kTemplateQR;
        style.relevanceId = QString::fromUtf8(c.id);
        style.relevanceName = QString::fromUtf8(c.templateName);
        EXPECT_EQ(style.getContent(QString::fromUtf8(c.text), 2), QString::fromUtf8(c.link));
    }
    // A default style is no template QR, so the text comes back unchanged even though a name is
    // set.
    ElQRCodeStyle plain;
    plain.relevanceName = QStringLiteral("Box");
    EXPECT_EQ(plain.getContent("abc", 2), QStringLiteral("abc"));
}

// The date and time parts are joined by one blank. The pattern 无 switches its part off together
// with the blank, so two of them give an empty string. Parts are filled in wherever they stand in
// the pattern, as the row with the month before the year shows.
TEST(ElDateStyleTest, DisplaysPatternsAtPinnedTime)
{
    // 5 March 2024, 09:07:05 UTC; the tests run with TZ=UTC.
    const qint64 at = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 5), Qt::UTC).toMSecsSinceEpoch();

    struct Case
    {
        const char* date;
        const char* time;
        const char* shown;
    };

    const Case cases[] = {
            {"yyyy年MM月dd日", "HH时mm分", "2024年03月05日 09时07分"},
            {"MM-dd", "无", "03-05"},
            {"无", "HH:mm", "09:07"},
            {"无", "无", ""},
            {"yyyy-MM-dd", "HH:mm:ss", "2024-03-05 09:07:05"},
            {"MM年yyyy月dd日", "HH时mm分ss秒", "03月2024年05日 09时07分05秒"},
            {"dd/MM/yyyy", "HH:mm", "05/03/2024 09:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        ElDateStyle style;
        style.dateFormat = QString::fromUtf8(c.date);
        style.timePattern = QString::fromUtf8(c.time);
        EXPECT_EQ(style.getDisplayTime(at), QString::fromUtf8(c.shown));
    }
    // The counts pin the size of both pattern lists, so adding or removing a pattern must be
    // matched here.
    EXPECT_EQ(ElDateStyle::getDateFormatMap().size(), 29u);
    EXPECT_EQ(ElDateStyle::getTimeFormatMap().size(), 5u);
}

// With timeType 0 the stored time 5 gives way to the clock; with timeType 1 it is kept, and the
// clock fills in only when no time is stored. A missing or unknown date pattern becomes
// yyyy-MM-dd. The time pattern is stored as an index, and 7 and -1, which lie outside the list,
// become HH时mm分ss秒.
TEST(ElDateStyleTest, FollowsTheClockOnReadAndWrite)
{
    // The clock counts microseconds while style times are milliseconds, so 2'000'000'000 reads as
    // 2'000'000.
    TimeUtils::ScopedClock clock(2'000'000'000);

    struct Case
    {
        const char* name;
        const char* text;
        qint64 time;
        const char* dateFormat;
        const char* timePattern;
    };

    const Case cases[] = {
            {"follows clock",
             "time:5;timeType:0;dateFormat:MM-dd;timeFormat:3;versions:3.0;",
             2'000'000,
             "MM-dd",
             "HH:mm"},
            {"fixed time", "time:5;timeType:1;timeFormat:4;versions:3.0;", 5, "yyyy-MM-dd", "无"},
            {"unknown patterns",
             "time:5;timeType:1;dateFormat:dd.MM;timeFormat:7;versions:3.0;",
             5,
             "yyyy-MM-dd",
             "HH时mm分ss秒"},
            {"negative pattern index",
             "timeType:1;timeFormat:-1;versions:3.0;",
             2'000'000,
             "yyyy-MM-dd",
             "HH时mm分ss秒"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElDateStyle style;
        style.parseStyle(QString::fromUtf8(c.text));
        EXPECT_EQ(style.time, c.time);
        EXPECT_EQ(style.dateFormat, QString::fromUtf8(c.dateFormat));
        EXPECT_EQ(style.timePattern, QString::fromUtf8(c.timePattern));
    }
    ElDateStyle following;
    following.parseStyle(QStringLiteral("time:5;timeType:0;versions:3.0;"));
    // The clock moves after reading, so toStyle has to fetch the time again: 2'000'000 + 1000 =
    // 2'001'000. It also updates the style's own field, not just the text.
    clock.advanceMillis(1000);
    EXPECT_TRUE(following.toStyle().contains("time:2001000;"));
    EXPECT_EQ(following.time, 2'001'000);
}

} // namespace
} // namespace orv
