/*
 * Checks the linear and postal encoders, from refusal messages through module rows to drawn bars
 * that ZXing reads back. verifyBytes decides on acceptance, while convert is also called directly,
 * since it has to refuse unknown characters on its own. zint supplies the reference rows, compared
 * after trimLight has cut trailing light modules. Several drawing tests find bars by their place
 * in the operation list and so depend on its order: symbol bars, caption, then the four border
 * bars. The tests share no state, and a failed ASSERT skips the rest of its test.
 */
#include "barcode/barcode_codabar.h"
#include "barcode/barcode_code39.h"
#include "barcode/barcode_code93.h"
#include "barcode/barcode_itf14.h"
#include "barcode/barcode_itf16.h"
#include "barcode/barcode_rm4scc.h"
#include "barcode/barcode_telepen.h"
#include "barcode_raster.h"
#include "zint_reference.h"

#include <gtest/gtest.h>
#include <zint.h>

namespace orv {
namespace {

using test::messageOf;
using test::moduleString;

// Works on its own copy and cuts at the right end alone, so a shift at the start of a row still
// shows as a mismatch. A row without dark modules becomes empty.
std::string trimLight(std::string modules)
{
    // Emptiness is tested first because back() on an empty string is undefined.
    while (!modules.empty() && modules.back() == '0')
        modules.pop_back();
    return modules;
}

// Drops texts and light bars but keeps the drawing order, so callers can take the last four as the
// border and the one before them as the end of the symbol.
std::vector<BarcodeBar> darkBars(const std::vector<BarcodeOperation>& ops)
{
    std::vector<BarcodeBar> out;
    for (const auto& op : ops)
        if (const auto* bar = std::get_if<BarcodeBar>(&op); bar && bar->black)
            out.push_back(*bar);
    return out;
}

TEST(BarcodeLinear, RefusedContentsGetTheirMessages)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode> code;
        // Kept as bytes so that contents which are not valid UTF-8 can be tried.
        QByteArray data;
        QString message;
    };

    // Empty ITF contents are refused by the minimum length; the even-number rule alone would let
    // zero digits pass. For ITF-14 the first 13 digits sum to 97 with weights 3 and 1, so the
    // check digit must be 3. Code 39 refuses a star because it is the start and stop character.
    // Telepen names the lone byte 80 as U+0080, although that byte is not valid UTF-8.
    const Case cases[] = {
            {"ITF odd", Barcode::itf(), "123", "ITF barcode can only encode an even number of digits."},
            {"ITF empty", Barcode::itf(), "", "Unable to encode \"[]\", minimum length is 1 for ITF Barcode"},
            {"ITF letter", Barcode::itf(), "12A4", "Unable to encode \"A\" to ITF Barcode"},
            {"ITF-14 short",
             Barcode::itf14(std::nullopt, false),
             "123456789012",
             "Unable to encode \"123456789012\" to ITF 14 Barcode, it is not 14 digits"},
            {"ITF-14 wrong check",
             Barcode::itf14(std::nullopt, false),
             "15400141288760",
             "Unable to encode \"15400141288760\" to ITF 14 Barcode, checksum \"0\" should be \"3\""},
            {"ITF-16 short",
             Barcode::itf16(std::nullopt, true),
             "12345678901234",
             "Unable to encode \"12345678901234\" to ITF 16 Barcode, it is not 16 digits"},
            {"Code 39 lower case",
             BarcodeCode39::instance(),
             "ABc",
             "Unable to encode \"c\" to CODE 39 Barcode"},
            {"Code 39 star", BarcodeCode39::instance(), "A*B", "Unable to encode \"*\" to CODE 39 Barcode"},
            {"Code 39 empty",
             BarcodeCode39::instance(),
             "",
             "Unable to encode \"[]\", minimum length is 1 for CODE 39 Barcode"},
            {"Code 93 non-ASCII",
             BarcodeCode93::instance(),
             "A\xc3\xa9",
             QString::fromUtf8("Unable to encode \"\u00c3\" to CODE 93 Barcode")},
            {"Codabar letter", Barcode::codabar(), "12A3", "Unable to encode \"A\" to CODABAR Barcode"},
            {"Codabar star", Barcode::codabar(), "1*", "Unable to encode \"*\" to CODABAR Barcode"},
            {"Telepen accent",
             BarcodeTelepen::instance(),
             "caf\xc3\xa9",
             QString::fromUtf8("Unable to encode \"\u00c3\" to Telepen Barcode")},
            {"Telepen invalid UTF-8",
             BarcodeTelepen::instance(),
             "\x80",
             QString::fromUtf8("Unable to encode \"\u0080\" to Telepen Barcode")},
            {"RM4SCC lower case",
             BarcodeRm4scc::instance(),
             "sn34",
             "Unable to encode \"s\" to RM4SCC Barcode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { c.code->verifyBytes(c.data); }), c.message);
    }
}

// Calls convert without verifying first, so the refusal has to come from the encoder's own lookup.
TEST(BarcodeLinear, ConvertRefusesWhatTheTablesLack)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode1D> code;
        QString data;
        QString message;
    };

    // ITF codes digits in pairs, so its message names the pair 1A and not just the letter. Telepen
    // receives a single QChar here and names U+00E9 whole, where verifyBytes named the first UTF-8
    // byte. RM4SCC stops at the first unknown character, r and not d.
    const Case cases[] = {
            {"ITF pair",
             std::make_shared<BarcodeItf>(false, false, false, std::nullopt, std::nullopt),
             "121A",
             "Unable to encode \"1A\" to ITF Barcode"},
            {"ITF odd",
             std::make_shared<BarcodeItf>(false, false, false, std::nullopt, std::nullopt),
             "1",
             "ITF barcode can only encode an even number of digits."},
            {"Code 39", BarcodeCode39::instance(), "AB#", "Unable to encode \"#\" to CODE 39 Barcode"},
            {"Code 93", BarcodeCode93::instance(), "ab", "Unable to encode \"a\" to CODE 93 Barcode"},
            {"Codabar",
             std::make_shared<BarcodeCodabar>(BarcodeCodabarStartStop::A, BarcodeCodabarStartStop::B),
             "1B",
             "Unable to encode \"B\" to CODABAR Barcode"},
            {"Telepen",
             BarcodeTelepen::instance(),
             QString::fromUtf8("\u00e9"),
             QString::fromUtf8("Unable to encode \"\u00e9\" to Telepen Barcode")},
            // This one message has no word Barcode at its end.
            {"RM4SCC", BarcodeRm4scc::instance(), "SN34rd", "Unable to encode \"r\" to RM4SCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { (void)c.code->convert(c.data); }), c.message);
        BarcodeOperationList sink;
        BarcodeDrawArgs args;
        args.height = 10;
        // The same contents now go through drawing. An empty sink after the throw means that
        // conversion finished before the first bar was emitted; bars added along the way would be
        // left behind.
        EXPECT_THROW(c.code->make(c.data, args, sink), BarcodeException);
        EXPECT_TRUE(sink.operations.empty());
    }
}

TEST(BarcodeLinear, ModulesMatchZint)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode1D> code;
        QString data;
        int zintSymbology;
        std::string zintData;
    };

    // These are the 43 data characters of Code 39, without the star. Code 93 has the same set, so
    // the string serves both.
    QString code39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    // zint takes at most 30 Telepen characters.
    QString ascii1;
    QString ascii2;
    QString ascii3;
    // Spreads the codes 1 to 127 over three strings: 1 to 30, 31 to 60 and the rest. Code 0 is
    // left out.
    for (int c = 1; c < 128; ++c)
        (c <= 30 ? ascii1 : c <= 60 ? ascii2 : ascii3) += QChar(c);
    // Of the codes 61 to 127 this keeps 61 to 90, from = to Z. The lower-case entry in the table
    // covers 97 to 126.
    ascii3.truncate(30);
    // With the flags off no check digit or leading zero is added, so the row holds just the digits
    // given to zint.
    const auto itf = std::make_shared<BarcodeItf>(false, false, false, std::nullopt, std::nullopt);
    // Start and stop are constructor arguments here, while zint reads them from its data. That is
    // why the table has A and B around zint's copy.
    const auto codabar =
            std::make_shared<BarcodeCodabar>(BarcodeCodabarStartStop::A, BarcodeCodabarStartStop::B);
    // Code 93 weights restart after 20 for the first check character and after 15 for the second.
    // Forty-five times Z is long enough to reach both restarts.
    const Case cases[] = {
            {"ITF", itf, "1234567890", BARCODE_C25INTER, "1234567890"},
            {"ITF short", itf, "00", BARCODE_C25INTER, "00"},
            {"ITF-14",
             std::make_shared<BarcodeItf14>(std::nullopt, false),
             "1540014128876",
             BARCODE_ITF14,
             "1540014128876"},
            {"Code 39", BarcodeCode39::instance(), code39Set, BARCODE_CODE39, code39Set.toStdString()},
            {"Code 93", BarcodeCode93::instance(), "TEST93", BARCODE_CODE93, "TEST93"},
            {"Code 93 full set",
             BarcodeCode93::instance(),
             code39Set,
             BARCODE_CODE93,
             code39Set.toStdString()},
            {"Code 93 long",
             BarcodeCode93::instance(),
             QString(45, 'Z'),
             BARCODE_CODE93,
             std::string(45, 'Z')},
            {"Codabar", codabar, "0123456789-$:/.+", BARCODE_CODABAR, "A0123456789-$:/.+B"},
            {"Telepen", BarcodeTelepen::instance(), "ABC", BARCODE_TELEPEN, "ABC"},
            {"Telepen controls", BarcodeTelepen::instance(), ascii1, BARCODE_TELEPEN, ascii1.toStdString()},
            {"Telepen punctuation",
             BarcodeTelepen::instance(),
             ascii2,
             BARCODE_TELEPEN,
             ascii2.toStdString()},
            {"Telepen letters", BarcodeTelepen::instance(), ascii3, BARCODE_TELEPEN, ascii3.toStdString()},
            {"Telepen lower case",
             BarcodeTelepen::instance(),
             "abcdefghijklmnopqrstuvwxyz{|}~",
             BARCODE_TELEPEN,
             "abcdefghijklmnopqrstuvwxyz{|}~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto zint = test::zintEncode(c.zintSymbology, c.zintData);
        // Warnings are accepted. An error stops the test before rows.back(), which is undefined on
        // an empty vector.
        ASSERT_LT(zint.error, ZINT_ERROR) << zint.errorText;
        // Trailing light modules are quiet zone: our Code 39 characters carry their gap, zint's Codabar and
        // Telepen rows end with one.
        EXPECT_EQ(trimLight(moduleString(c.code->convert(c.data))), trimLight(zint.rows.back()));
    }
}

TEST(BarcodeLinear, Rm4sccMatchesZint)
{
    for (const QString& data :
         {QStringLiteral("SN34RD1A"), QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")}) {
        SCOPED_TRACE(data.toStdString());
        const auto zint = test::zintEncode(BARCODE_RM4SCC, data.toStdString());
        ASSERT_LT(zint.error, ZINT_ERROR) << zint.errorText;
        // The upper row marks the bars that rise, the middle row the track that each bar has, and
        // the lower row the bars that descend.
        ASSERT_EQ(zint.rows.size(), 3u);
        const auto bars = BarcodeRm4scc().convertHM(data);
        // Bars stand in the even columns with a light column between neighbours, so 38 bars need
        // 75 columns. Checking this first keeps the index 2 * k inside the row.
        ASSERT_EQ(zint.rows[0].size(), bars.size() * 2 - 1);
        for (std::size_t k = 0; k < bars.size(); ++k) {
            const int up = zint.rows[0][2 * k] == '1';
            const int down = zint.rows[2][2 * k] == '1';
            // Bit 0 is the rise and bit 1 the descent, so this comparison also fixes the numbers
            // behind the enum: Tracker 0, Ascender 1, Descender 2 and Full 3.
            EXPECT_EQ(static_cast<int>(bars[k]), up | (down << 1)) << k;
        }
    }
}

TEST(BarcodeLinear, WorkedExamples)
{
    // Code 93: TEST93 gets "+" and "6", CODE93 gets "P" and "V".
    EXPECT_EQ(BarcodeCode93().checkValues("TEST93"), std::make_pair(41, 6));
    // Weights grow from the right. CODE93 has the values 12, 24, 13, 14, 9 and 3, so the sum is 3
    // + 18 + 42 + 52 + 120 + 72 = 307, which leaves 25 modulo 47. The second sum takes that 25 in
    // with weight 1 and raises the other weights by one: 407 leaves 31.
    EXPECT_EQ(BarcodeCode93().checkValues("CODE93"), std::make_pair(25, 31));
    // Start, six characters, two check characters and stop make ten patterns of nine modules; the
    // extra module is the bar that closes the symbol.
    EXPECT_EQ(BarcodeCode93().convert("TEST93").size(), 9u * 10 + 1);

    // Telepen ABC: sum 198, remainder 71, check character 56 ("8"), 96 modules.
    const std::string abc = moduleString(BarcodeTelepen().convert("ABC"));
    // Start, three characters, check and stop take 16 modules each.
    ASSERT_EQ(abc.size(), 96u);
    BarcodeModules eight;
    eight.add(BarcodeTelepen::pattern('8'), 16);
    // The check character is the fifth pattern, so it starts at 4 × 16 = 64. Its value is 127 less
    // the remainder: 127 − 71 = 56.
    EXPECT_EQ(abc.substr(64, 16), moduleString(eight));
    // Code units summing to a multiple of 127 get the check character of code 0.
    BarcodeModules zero;
    zero.add(BarcodeTelepen::pattern(0), 16);
    // With remainder 0 the subtraction would give 127, so the encoder has to turn that case into
    // 0. After start and one character the check sits at module 32.
    EXPECT_EQ(moduleString(BarcodeTelepen().convert(QString(QChar(127)))).substr(32, 16), moduleString(zero));

    // RM4SCC SN34RD1A: check character K, 38 bars.
    const auto bars = BarcodeRm4scc().convertHM("SN34RD1A");
    // One start bar, nine characters of four bars with the check included, and one stop bar. The
    // size is asserted before the ranges below are taken from the vector.
    ASSERT_EQ(bars.size(), 38u);
    const std::vector<BarcodeHMBar> k = BarcodeRm4scc().convertHM("K");
    // The check character follows the start bar and 8 × 4 data bars, so it fills bars 33 to 36. In
    // the symbol for K alone, the data character fills bars 1 to 4.
    EXPECT_EQ(std::vector<BarcodeHMBar>(bars.begin() + 33, bars.begin() + 37),
              std::vector<BarcodeHMBar>(k.begin() + 1, k.begin() + 5));
    EXPECT_EQ(bars.front(), BarcodeHMBar::Ascender);
    EXPECT_EQ(bars.back(), BarcodeHMBar::Full);

    // Code 39: six characters draw eight with start and stop.
    EXPECT_EQ(BarcodeCode39().convert("CODE39").size(), 104u);
    // ITF: four digits give 45 modules, start 1010, stop 11101.
    const std::string itf =
            moduleString(BarcodeItf(false, false, false, std::nullopt, std::nullopt).convert("1234"));
    // Four modules of start, two pairs of 18 and five of stop. A pair interleaves two digits, each
    // with two wide elements of three modules and three narrow ones of one.
    EXPECT_EQ(itf.size(), 45u);
    EXPECT_EQ(itf.substr(0, 4), "1010");
    EXPECT_EQ(itf.substr(40), "11101");
}

TEST(BarcodeLinear, DecodesWithZxing)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode> code;
        QString data;
        std::string format;
        std::string expected;
    };

    const QString code39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    // ITF-14 and ITF-16 contents given without a check digit read back with it: 123456789012345
    // sums to 128 with weights 3 and 1, so 2 is appended. Codabar is expected back without its
    // start and stop characters.
    const Case cases[] = {
            {"ITF", Barcode::itf(), "123456", "ITF", "123456"},
            {"ITF long", Barcode::itf(), "00112233445566778899", "ITF", "00112233445566778899"},
            {"ITF-14", Barcode::itf14(std::nullopt, false), "1540014128876", "ITF", "15400141288763"},
            {"ITF-14 bordered",
             Barcode::itf14(std::nullopt, true),
             "15400141288763",
             "ITF",
             "15400141288763"},
            {"ITF-16", Barcode::itf16(5.0, true), "123456789012345", "ITF", "1234567890123452"},
            {"Code 39", BarcodeCode39::instance(), "CODE39", "Code39", "CODE39"},
            {"Code 39 full set", BarcodeCode39::instance(), code39Set, "Code39", code39Set.toStdString()},
            {"Code 39 one", BarcodeCode39::instance(), "A", "Code39", "A"},
            {"Code 93", BarcodeCode93::instance(), "TEST93", "Code93", "TEST93"},
            {"Code 93 full set", BarcodeCode93::instance(), code39Set, "Code93", code39Set.toStdString()},
            {"Code 93 long", BarcodeCode93::instance(), QString(60, '7'), "Code93", std::string(60, '7')},
            {"Codabar", Barcode::codabar(), "0123456789-$:/.+", "Codabar", "0123456789-$:/.+"},
            {"Codabar short", Barcode::codabar(), "123", "Codabar", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.data.toStdString());
        ASSERT_NO_THROW(c.code->verify(c.data));
        BarcodeDrawArgs args;
        args.lineWidth = 3;
        args.height = 100;
        // getWidth is asked for modules of one unit and no caption, and the result is scaled to
        // the module of 3. The further factor 1.2 makes the box wider than the symbol needs. The
        // cast is unchecked and holds because each entry is a linear code.
        args.width = 3 * static_cast<const Barcode1D&>(*c.code).getWidth(c.data, false, 1, 0) * 1.2;
        const auto ops = c.code->makeOperations(c.data, args);
        const auto got = test::decode(test::rasterise(ops, args.width, args.height, 40), c.format);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->text, c.expected);
    }
}

TEST(BarcodeLinear, ItfBorderGeometry)
{
    // Box 100 high, F 10, both paddings 2, border 5.
    BarcodeDrawArgs args;
    args.lineWidth = 1;
    args.width = 200;
    args.height = 100;
    args.fontHeight = 10;
    args.textPadding = 2;
    args.textTopPadding = 2;

    struct Case
    {
        const char* name;
        int position;
        double barsTop, barsBottom, captionTop;
    };

    // Below, the bars run from the border's 5 down to 100 − 10 − 2 − 5 = 83, and the caption
    // starts at 90. Above, the caption, its padding and the border put them at 10 + 2 + 5 = 17,
    // and the lower border edge ends them at 95.
    const Case cases[] = {{"below", 2, 5, 83, 90}, {"above", 1, 17, 95, 0}};
    const BarcodeItf14 code(5.0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        args.textPosition = c.position;
        const auto ops = code.makeOperations("1540014128876", args);
        const auto bars = darkBars(ops);
        // The frame pointer counts back four from the end and would leave the vector if there were
        // fewer bars.
        ASSERT_GE(bars.size(), 4u);
        const BarcodeBar& first = bars.front();
        EXPECT_DOUBLE_EQ(first.top, c.barsTop);
        EXPECT_DOUBLE_EQ(first.top + first.height, c.barsBottom);
        EXPECT_DOUBLE_EQ(first.left, (200 - 135) / 2.0); // 135 modules centred in the box
        // The border is drawn last. The pointer looks into bars, so that vector must not change
        // while it is in use.
        const BarcodeBar* frame = &bars[bars.size() - 4];
        EXPECT_DOUBLE_EQ(frame[0].top, c.barsTop - 5); // top edge
        EXPECT_DOUBLE_EQ(frame[0].width, 200);
        EXPECT_DOUBLE_EQ(frame[1].top, c.barsBottom); // bottom edge
        EXPECT_DOUBLE_EQ(frame[1].height, 5);
        // The side bars fill just the height between the two edges, so the corners belong to the
        // top and bottom bars.
        for (const BarcodeBar* side : {&frame[2], &frame[3]}) {
            EXPECT_DOUBLE_EQ(side->top, c.barsTop);
            EXPECT_DOUBLE_EQ(side->height, c.barsBottom - c.barsTop);
            EXPECT_DOUBLE_EQ(side->width, 5);
        }
        EXPECT_DOUBLE_EQ(frame[3].left, 195);
        // The caption comes right before the four border bars, which makes it the fifth operation
        // from the end.
        const auto& caption = std::get<BarcodeText>(ops[ops.size() - 5]);
        EXPECT_DOUBLE_EQ(caption.top, c.captionTop);
        EXPECT_EQ(caption.text, "1 54 00141 28876 3");
    }
    // Without a width the border is 1.5 % of the box: 3 in a box 200 wide, bars 6 shorter.
    args.textPosition = 0;
    const auto bordered = darkBars(BarcodeItf14(std::nullopt, true).makeOperations("1540014128876", args));
    const auto plain = darkBars(BarcodeItf14(std::nullopt, false).makeOperations("1540014128876", args));
    // The symbol starts at 32.5, as it did with the border of 5, so the border's thickness does
    // not move it sideways.
    EXPECT_DOUBLE_EQ(bordered.front().left, (200 - 135) / 2.0);
    EXPECT_DOUBLE_EQ(bordered.front().height, plain.front().height - 6);
}

// The element sizes a bordered symbol with getWidth and draws it in that box: the light zone inside the
// border must be at least 10 modules on both sides, and the symbol must scan.
TEST(BarcodeLinear, BorderedItfAtItsOwnWidthKeepsTenModulesEachSideAndScans)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode> code;
        QString data;
        std::string expected;
        // A negative value stands for a border that is a share of the box. Its thickness is then
        // not compared, but the light zones still are.
        double borderWidth; // as drawn in the box of getWidth
    };

    const Case cases[] = {
            {"ITF-14 border share",
             Barcode::itf14(std::nullopt, true),
             "1540014128876",
             "15400141288763",
             -1},
            {"ITF-14 border 8", Barcode::itf14(8.0, true), "1540014128876", "15400141288763", 8},
            {"ITF-16 border share",
             Barcode::itf16(std::nullopt, true),
             "123456789012345",
             "1234567890123452",
             -1},
            {"ITF-16 border 8", Barcode::itf16(8.0, true), "123456789012345", "1234567890123452", 8},
    };
    // With a module of 2 and a border of 8, ITF-14 needs at least 270 + 2 × 20 + 2 × 8 = 326. A
    // border given as a share grows with the box it helps to size: at 1.5 % a side the same symbol
    // needs 310 / 0.97, about 320.
    for (const double lineWidth : {2.0, 3.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " module " + std::to_string(lineWidth));
            const auto& linear = static_cast<const Barcode1D&>(*c.code);
            BarcodeDrawArgs args;
            args.lineWidth = lineWidth;
            args.height = 120;
            args.width = linear.getWidth(c.data, false, lineWidth, 0);
            // getLineWidth has to undo getWidth with the border counted in both; otherwise the
            // symbol would be drawn with a module other than the one it was sized for.
            EXPECT_NEAR(linear.getLineWidth(c.data, args.width, false, 0), lineWidth, 1e-9);
            const auto ops = c.code->makeOperations(c.data, args);
            const auto bars = darkBars(ops);
            // Four border bars and at least one symbol bar are needed for the indexes below.
            ASSERT_GE(bars.size(), 5u);
            // The last four dark bars are the border: top, bottom, left, right.
            const double border = bars[bars.size() - 2].width;
            if (c.borderWidth > 0) {
                EXPECT_DOUBLE_EQ(border, c.borderWidth);
            }
            const BarcodeBar& firstBar = bars.front();
            // The fifth bar from the end closes the stop pattern, so its right edge is the right
            // edge of the symbol.
            const BarcodeBar& lastBar = bars[bars.size() - 5];
            const double leftZone = firstBar.left - border;
            const double rightZone = args.width - border - (lastBar.left + lastBar.width);
            // The left zone is held to ten modules and then to equality with the right one, so
            // together the two checks cover both sides. The small tolerance allows for rounding in
            // the division.
            EXPECT_GE(leftZone, 10 * lineWidth - 1e-9);
            EXPECT_NEAR(leftZone, rightZone, 1e-9);
            const auto got = test::decode(test::rasterise(ops, args.width, args.height, 10), "ITF");
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(got->text, c.expected);
        }
    }
}

TEST(BarcodeLinear, Captions)
{
    BarcodeDrawArgs args;
    args.lineWidth = 2;
    args.height = 50;
    args.fontHeight = 10;
    args.textPosition = 2;
    args.textAlign = BarcodeTextAlign::Left;
    // Captures args by reference, so each call draws with the settings above.
    const auto texts = [&](const Barcode& code, const QString& data) {
        std::vector<BarcodeText> out;
        for (const auto& op : code.makeOperations(data, args))
            if (const auto* t = std::get_if<BarcodeText>(&op))
                out.push_back(*t);
        return out;
    };
    // Code 39 writes one text for each drawn character, stars included, so two characters give
    // four texts.
    const auto code39 = texts(BarcodeCode39(), "AB");
    ASSERT_EQ(code39.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(code39[k].text, QString("*AB*").mid(static_cast<int>(k), 1));
        // A character takes 13 modules with its gap, which is 26 at a module of 2, so the cells
        // meet without space between them.
        EXPECT_DOUBLE_EQ(code39[k].left, 26.0 * static_cast<double>(k));
        EXPECT_DOUBLE_EQ(code39[k].width, 26);
        EXPECT_DOUBLE_EQ(code39[k].top, 40);
        EXPECT_EQ(code39[k].align, BarcodeTextAlign::Left);
    }
    EXPECT_EQ(texts(BarcodeCodabar(BarcodeCodabarStartStop::A, BarcodeCodabarStartStop::B), "123")[0].text,
              "123");
    // The caption includes the computed check digit, and the spaces in it are not encoded.
    EXPECT_EQ(texts(BarcodeItf16(std::nullopt, false), "123456789012345")[0].text, "1 23 45 67890 12345 2");
    EXPECT_EQ(texts(*Barcode::itf(), "1234")[0].text, "1234");
    // The check digit of 12 comes from 2 × 3 + 1 = 7 and is 3. That makes three digits, so a
    // leading zero is put in front to keep the pairs complete.
    EXPECT_EQ(texts(BarcodeItf(true, true, false, std::nullopt, std::nullopt), "12")[0].text, "0123");
}

TEST(BarcodeLinear, Rm4sccDrawing)
{
    BarcodeDrawArgs args;
    args.lineWidth = 2;
    args.width = 150;
    args.height = 40;
    args.fontHeight = 10;
    args.textPadding = 2;
    for (const int position : {2, 1}) {
        SCOPED_TRACE(position);
        args.textPosition = position;
        // A caption above moves the bars down by its height 10 and the padding 2. The shift is
        // taken off again below, so the same bounds serve both positions.
        const double shift = position == 1 ? 12 : 0;
        const auto ops = BarcodeRm4scc().makeOperations("SN34RD1A", args);
        // The 38 bars come first and the caption last.
        ASSERT_EQ(ops.size(), 39u);
        const auto bars = BarcodeRm4scc().convertHM("SN34RD1A");
        for (std::size_t k = 0; k < bars.size(); ++k) {
            const auto& bar = std::get<BarcodeBar>(ops[k]);
            // Bars of 2 alternate with gaps of 2, so the last one ends at 37 × 4 + 2 = 150, the
            // width of the box.
            EXPECT_DOUBLE_EQ(bar.left, 4.0 * static_cast<double>(k));
            EXPECT_DOUBLE_EQ(bar.width, 2);
            const double top = bar.top - shift;
            const double bottom = top + bar.height;
            // The bars share 40 − 10 − 2 = 28 of the height. The track lies from 35 % to 65 % of
            // it, 9.8 to 18.2; a rise extends it to 0 and a descent to 28.
            switch (bars[k]) {
            case BarcodeHMBar::Tracker:
                EXPECT_NEAR(top, 9.8, 1e-9);
                EXPECT_NEAR(bottom, 18.2, 1e-9);
                break;
            case BarcodeHMBar::Ascender:
                EXPECT_NEAR(top, 0, 1e-9);
                EXPECT_NEAR(bottom, 18.2, 1e-9);
                break;
            case BarcodeHMBar::Descender:
                EXPECT_NEAR(top, 9.8, 1e-9);
                EXPECT_NEAR(bottom, 28, 1e-9);
                break;
            case BarcodeHMBar::Full:
                EXPECT_NEAR(top, 0, 1e-9);
                EXPECT_NEAR(bottom, 28, 1e-9);
                break;
            }
        }
        const auto& caption = std::get<BarcodeText>(ops.back());
        // The check character K is drawn but left out of the caption.
        EXPECT_EQ(caption.text, "SN34RD1A");
        EXPECT_DOUBLE_EQ(caption.width, 150);
        EXPECT_DOUBLE_EQ(caption.top, position == 1 ? 0 : 30);
    }
    // The two calls are inverse: 38 bars and 37 gaps are 75 modules, and 75 × 2 = 150.
    EXPECT_DOUBLE_EQ(BarcodeRm4scc().getWidth("SN34RD1A", true, 2, 10), 150);
    EXPECT_DOUBLE_EQ(BarcodeRm4scc().getLineWidth("SN34RD1A", 150, true, 10), 2);
    EXPECT_EQ(toString(BarcodeHMBar::Descender), "BarcodeHMBar.descender");
}

} // namespace
} // namespace orv
