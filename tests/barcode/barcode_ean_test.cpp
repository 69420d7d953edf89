/*
 * Checks the retail barcode encoders against fixed messages, worked values, zint's module rows and
 * a ZXing round trip. Contents go through verifyBytes or verify to be accepted, through convert to
 * become a module row, and through makeOperations to become bars and texts, which the tests
 * measure or rasterise and decode. The cases sit in local tables walked under SCOPED_TRACE, so a
 * failure names its entry. An ASSERT ends the whole test at that entry, while an EXPECT lets the
 * later entries run. No state passes from one test to another.
 */
#include "barcode/barcode_ean13.h"
#include "barcode/barcode_ean2.h"
#include "barcode/barcode_ean5.h"
#include "barcode/barcode_ean8.h"
#include "barcode/barcode_isbn.h"
#include "barcode/barcode_upc_a.h"
#include "barcode/barcode_upc_e.h"
#include "barcode_raster.h"
#include "zint_reference.h"

#include <gtest/gtest.h>
#include <zint.h>

namespace orv {
namespace {

using test::messageOf;
using test::moduleString;

// Leaves the box width at its default, so a test that needs one, such as the ISBN test, sets it
// itself. With the default font height the caption takes 20 of the 120 and the padding 4, which
// leaves 96 for the data bars.
BarcodeDrawArgs captionBelow(double lineWidth, double fontHeight = 20)
{
    BarcodeDrawArgs args;
    args.lineWidth = lineWidth;
    args.height = 120;
    args.fontHeight = fontHeight;
    // Position 2 puts the caption under the bars; 1, used at the end of the ISBN test, puts it
    // above them.
    args.textPosition = 2;
    args.textPadding = 4;
    return args;
}

// Takes the farthest right edge of any bar, light ones included, and ignores texts, so a caption
// margin on the right is not counted. A list without bars gives 0.
double symbolWidth(const std::vector<BarcodeOperation>& ops)
{
    double right = 0;
    for (const auto& op : ops)
        if (const auto* bar = std::get_if<BarcodeBar>(&op))
            right = std::max(right, bar->left + bar->width);
    return right;
}

TEST(BarcodeEan, CheckDigitAndLength)
{
    const BarcodeEan13 ean13;
    // Twelve digits get their check digit appended. With weights 1 and 3 from the left they sum to
    // 83, and 7 brings that to 90.
    EXPECT_EQ(ean13.checkLength("590123412345", 13), "5901234123457");
    // Full-length contents come back unchanged once their last digit agrees with the computed one.
    EXPECT_EQ(ean13.checkLength("5901234123457", 13), "5901234123457");
    EXPECT_EQ(messageOf([&] { (void)ean13.checkLength("5901234123450", 13); }),
              "Unable to encode \"5901234123450\" to EAN 13 Barcode, checksum \"0\" should be \"7\"");
    // Eleven digits are neither complete nor just one short, so no check digit can be added and
    // the length is refused.
    EXPECT_EQ(messageOf([&] { (void)ean13.checkLength("59012341234", 13); }),
              "Unable to encode \"59012341234\" to EAN 13 Barcode, it is not 13 digits");
    // Here the weights start with 3, because they count from the right: 27 + 6 + 9 + 8 + 15 + 0 +
    // 21 = 86, which 4 brings to 90.
    EXPECT_EQ(BarcodeEan8().checkLength("9638507", 8), "96385074");
    EXPECT_EQ(BarcodeUpcA().checkLength("03600029145", 12), "036000291452");
}

// The message is compared whole, so its wording and the echoed part are both fixed. What is echoed
// depends on where checking stops: a foreign character alone, the full contents for a wrong EAN
// length, or a list of decimal byte values for invalid UTF-8, with 255 for the byte ff.
TEST(BarcodeEan, RefusedContentsGetTheirMessages)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode> code;
        QByteArray data;
        QString message;
    };

    // The bytes c3 a9 form one UTF-8 letter, yet the message shows U+00C3, the first byte read as
    // a character of its own. UPC-E contents are expanded before the check digit is compared:
    // 01234566 is reported as 012345000066, whose first eleven digits have the weighted sum 45 and
    // so want 5.
    const Case cases[] = {
            {"EAN-13 empty",
             Barcode::ean13(),
             "",
             "Unable to encode \"\" to EAN 13 Barcode, it is not 13 digits"},
            {"EAN-13 letter", Barcode::ean13(), "59012341234A", "Unable to encode \"A\" to EAN 13 Barcode"},
            {"EAN-13 wrong check",
             Barcode::ean13(),
             "4006381333930",
             "Unable to encode \"4006381333930\" to EAN 13 Barcode, checksum \"0\" should be \"1\""},
            {"EAN-13 non-ASCII",
             Barcode::ean13(),
             "40063813339\xc3\xa9",
             QString::fromUtf8("Unable to encode \"\u00c3\" to EAN 13 Barcode")},
            {"EAN-13 invalid UTF-8",
             Barcode::ean13(),
             "4006381333\xff",
             "Unable to encode \"[52, 48, 48, 54, 51, 56, 49, 51, 51, 51, 255]\" to EAN 13 Barcode, it is "
             "not valid "
             "UTF-8"},
            {"ISBN name",
             Barcode::isbn(true),
             "978316148",
             "Unable to encode \"978316148\" to ISBN Barcode, it is not 13 digits"},
            {"EAN-8 long",
             Barcode::ean8(),
             "123456789",
             "Unable to encode \"123456789\" to EAN 8 Barcode, it is not 8 digits"},
            {"UPC-A wrong check",
             BarcodeUpcA::instance(),
             "036000291453",
             "Unable to encode \"036000291453\" to UPC A Barcode, checksum \"3\" should be \"2\""},
            {"UPC-E number system 2",
             Barcode::upcE(),
             "2123456",
             "Unable to convert \"123456\" to UPC A Barcode"},
            {"UPC-E five digits", Barcode::upcE(), "12345", "Unable to convert \"12345\" to UPC A Barcode"},
            {"UPC-E nine digits",
             Barcode::upcE(),
             "012345678",
             "Unable to encode \"012345678\", minimum length is 11 for UPC E Barcode"},
            {"UPC-E wrong check",
             Barcode::upcE(),
             "01234566",
             "Unable to encode \"012345000066\" to UPC E Barcode, checksum \"6\" should be \"5\""},
            {"UPC-E not foldable",
             Barcode::upcE(),
             "012345678905",
             "Unable to convert \"012345678905\" to UPC E Barcode"},
            {"EAN-5 letter", BarcodeEan5::instance(), "1234x", "Unable to encode \"x\" to EAN 5 Barcode"},
            {"EAN-2 short",
             BarcodeEan2::instance(),
             "1",
             "Unable to encode \"[49]\", minimum length is 2 for EAN 2 Barcode"},
            {"EAN-2 long",
             BarcodeEan2::instance(),
             "123",
             "Unable to encode \"[49, 50, 51]\", maximum length is 2 for EAN 2 Barcode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { c.code->verifyBytes(c.data); }), c.message);
        // Drawing fails the same way or earlier, and produces nothing.
        BarcodeOperationList sink;
        // A BarcodeException is swallowed and any other exception type fails the test. The throw
        // itself is not asserted, just its effect: the sink must stay empty, so no bar may be
        // emitted before the contents are accepted.
        try {
            c.code->makeBytes(c.data, captionBelow(1), sink);
        } catch (const BarcodeException&) {
        }
        EXPECT_TRUE(sink.operations.empty());
    }
}

TEST(BarcodeEan, ModulesMatchZint)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const BarcodeEan> code;
        QString data;
        int zintSymbology;
        // Leaves out the check digit, which zint computes itself, even where data carries it:
        // 0036000291452 stands beside 003600029145.
        std::string zintData;
    };

    // The first digit of EAN-13 has no bars of its own; it picks the order of L and G patterns for
    // the next six, so different first digits reach different parity rows. In the UPC-A to UPC-E
    // case 042100005264 folds to 0425261: 42 and 526 remain, and the final 1 tells where the zeros
    // go back.
    const Case cases[] = {
            {"EAN-13", std::make_shared<BarcodeEan13>(), "590123412345", BARCODE_EANX, "590123412345"},
            {"EAN-13 leading 0",
             std::make_shared<BarcodeEan13>(),
             "0036000291452",
             BARCODE_EANX,
             "003600029145"},
            {"EAN-13 leading 9",
             std::make_shared<BarcodeEan13>(),
             "978316148410",
             BARCODE_EANX,
             "978316148410"},
            {"EAN-13 all parities",
             std::make_shared<BarcodeEan13>(),
             "712345678901",
             BARCODE_EANX,
             "712345678901"},
            {"EAN-8", std::make_shared<BarcodeEan8>(), "9638507", BARCODE_EANX, "9638507"},
            {"UPC-A", std::make_shared<BarcodeUpcA>(), "03600029145", BARCODE_UPCA, "03600029145"},
            {"UPC-E six digits", std::make_shared<BarcodeUpcE>(), "123456", BARCODE_UPCE, "0123456"},
            {"UPC-E rule 3", std::make_shared<BarcodeUpcE>(), "0654323", BARCODE_UPCE, "0654323"},
            {"UPC-E rule 4", std::make_shared<BarcodeUpcE>(), "0987654", BARCODE_UPCE, "0987654"},
            {"UPC-E number system 1", std::make_shared<BarcodeUpcE>(), "1123456", BARCODE_UPCE, "1123456"},
            {"UPC-E from UPC-A", std::make_shared<BarcodeUpcE>(), "042100005264", BARCODE_UPCE, "0425261"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto zint = test::zintEncode(c.zintSymbology, c.zintData);
        // Codes below ZINT_ERROR are warnings and still come with a symbol. Both ASSERTs stand
        // before rows[0], because indexing an empty vector is undefined.
        ASSERT_LT(zint.error, ZINT_ERROR) << zint.errorText;
        ASSERT_EQ(zint.rows.size(), 1u);
        EXPECT_EQ(moduleString(c.code->convert(c.data)), zint.rows[0]);
    }
    // Add-ons alone: zint draws them without the light module that separates them from the main symbol.
    for (const QString& addOn : {QStringLiteral("12"), QStringLiteral("86104"), QStringLiteral("00000")}) {
        SCOPED_TRACE(addOn.toStdString());
        // BARCODE_EANX picks the symbol by the number of digits, so two or five digits alone give
        // an add-on.
        const auto zint = test::zintEncode(BARCODE_EANX, addOn.toStdString());
        ASSERT_LT(zint.error, ZINT_ERROR) << zint.errorText;
        const auto ours = addOn.size() == 2 ? BarcodeEan2().convert(addOn) : BarcodeEan5().convert(addOn);
        EXPECT_EQ("0" + zint.rows.back(), moduleString(ours));
    }
}

// Reads the parity back from the finished modules instead of asking the encoder for it, so the
// choice of parity and its drawing are tested together.
TEST(BarcodeEan, AddOnParities)
{
    struct Case
    {
        QString data;
        std::string parity;
    };

    // The EAN-2 parity by value mod 4, the EAN-5 parity by its check value.
    const Case cases[] = {{"00", "LL"},
                          {"13", "LG"},
                          {"22", "GL"},
                          {"27", "GG"},
                          {"00000", "GGLLL"},
                          {"00700", "GLGLL"},
                          {"10000", "GLLLG"}};
    // For example, 27 mod 4 is 3, which gives GG. For 00700 the check value is 3 × 7 = 21, modulo
    // 10 the 1 that gives GLGLL, and for 10000 it is 3, which gives GLLLG.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const std::string modules = moduleString(c.data.size() == 2 ? BarcodeEan2().convert(c.data)
                                                                    : BarcodeEan5().convert(c.data));
        std::string parity;
        for (std::size_t k = 0; k < c.parity.size(); ++k) {
            // A digit's L pattern starts light and ends dark; its G pattern starts light and ends dark too,
            // but L has odd and G even dark modules.
            const std::string digit = modules.substr(5 + k * 9, 7);
            parity += std::count(digit.begin(), digit.end(), '1') % 2 ? 'L' : 'G';
        }
        EXPECT_EQ(parity, c.parity);
    }
    // 3 × (5 + 4 + 5) + 9 × (2 + 9) = 141.
    EXPECT_EQ(BarcodeEan5().checkSumModulo10("52495"), "1");
}

// The last of the six digits is the rule that tells where zeros were dropped, so the table has a
// case for each way of expanding, plus the seven- and eight-digit forms.
TEST(BarcodeEan, UpcEExpansionAndFolding)
{
    const BarcodeUpcE upce;

    struct Case
    {
        QString upce;
        QString upca;
    };

    // Six digits imply number system 0, seven start with the number system, and eight also end
    // with the check digit. By rule 3, 123453 becomes 0, 123, five zeros and 45, and then gets the
    // check digit 1. 01234570 keeps its 0 where 2 would be computed, so upceToUpca does not
    // validate; that is left to verification.
    const Case cases[] = {
            {"123450", "012000003455"}, // last digit 0: manufacturer d1 d2 d6 0 0
            {"123453", "012300000451"}, // 3
            {"123454", "012340000053"}, // 4
            {"123457", "012345000072"}, // 5 to 9
            {"0123457", "012345000072"},
            {"01234570", "012345000070"}, // the given check digit is kept
            {"1123457", "112345000079"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upce.toStdString());
        EXPECT_EQ(upce.upceToUpca(c.upce), c.upca);
        // Folding gives back the six middle digits alone. Of eight digits, right(7) drops the
        // number system and left(6) the check digit, so 01234570 leaves 123457; of seven, right(6)
        // is enough.
        EXPECT_EQ(upce.upcaToUpce(c.upca), c.upce.right(c.upce.size() == 8 ? 7 : 6).left(6));
    }
    // The same number in six, seven, twelve and eight digits must give identical modules, so
    // convert has to bring its input to one form before it looks up patterns.
    EXPECT_EQ(upce.convert("123457"), upce.convert("0123457"));
    EXPECT_EQ(upce.convert("123457"), upce.convert("012345000072"));
    EXPECT_EQ(upce.convert("123457"), upce.convert("01234572"));
}

// Follows contents to a picture and back, so a mistake in patterns, bar positions or check digits
// shows as a failed or different reading.
TEST(BarcodeEan, RetailSymbolsDecodeWithZxing)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Barcode> code;
        QString data;
        std::string format;
        std::string expected;
    };

    // The expected text includes the check digit even where the data lacks it. For example, 654320
    // expands to 06500000432, whose weighted sum 42 wants 8, so it reads as 06543208.
    std::vector<Case> cases = {
            {"EAN-13", Barcode::ean13(), "590123412345", "EAN-13", "5901234123457"},
            {"EAN-13 full", Barcode::ean13(), "4006381333931", "EAN-13", "4006381333931"},
            {"EAN-13 zeros", Barcode::ean13(), "000000000000", "EAN-13", "0000000000000"},
            {"ISBN", Barcode::isbn(true), "978316148410", "EAN-13", "9783161484100"},
            {"ISBN without line", Barcode::isbn(false), "9780306406157", "EAN-13", "9780306406157"},
            {"EAN-8", Barcode::ean8(), "9638507", "EAN-8", "96385074"},
            {"EAN-8 full", Barcode::ean8(), "55123457", "EAN-8", "55123457"},
            {"UPC-A", BarcodeUpcA::instance(), "03600029145", "UPC-A", "036000291452"},
            {"UPC-A nines", BarcodeUpcA::instance(), "99999999999", "UPC-A", "999999999993"},
            {"UPC-E", Barcode::upcE(), "123457", "UPC-E", "01234572"},
            {"UPC-E rule 0", Barcode::upcE(), "654320", "UPC-E", "06543208"},
            {"UPC-E system 1", Barcode::upcE(), "1654324", "UPC-E", "16543247"},
            {"UPC-E twelve digits", Barcode::upcE(), "042100005264", "UPC-E", "04252614"},
    };
    // Every leading digit, so every EAN-13 parity row.
    for (int lead = 0; lead <= 9; ++lead)
        cases.push_back(
                {"EAN-13 lead", Barcode::ean13(), QString::number(lead) + "12345678901", "EAN-13", ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.data.toStdString());
        ASSERT_NO_THROW(c.code->verify(c.data));
        const auto ops = c.code->makeOperations(c.data, captionBelow(3));
        // The 120 repeats the height set in captionBelow and must change with it. The width is
        // measured from the bars, since the box width was left unset.
        const auto got = test::decode(test::rasterise(ops, symbolWidth(ops), 120, 40), c.format);
        ASSERT_TRUE(got.has_value());
        // An empty expected text is filled in by checkLength, which adds the check digit to the
        // twelve given. The cast to BarcodeEan13 is unchecked and holds because the entries with
        // an empty text come from Barcode::ean13(); an entry of another kind must spell its text
        // out.
        const std::string expected =
                c.expected.empty()
                        ? static_cast<const BarcodeEan13&>(*c.code).checkLength(c.data, 13).toStdString()
                        : c.expected;
        EXPECT_EQ(got->text, expected);
    }
}

TEST(BarcodeEan, AddOnsDecodeBesideEan13)
{
    for (const QString& addOn :
         {QStringLiteral("12"), QStringLiteral("99"), QStringLiteral("52495"), QStringLiteral("00000")}) {
        SCOPED_TRACE(addOn.toStdString());
        // No caption position is set, so both lists hold bars alone; the std::get on the add-on's
        // operations would throw on a text.
        BarcodeDrawArgs args;
        args.lineWidth = 3;
        args.height = 100;
        auto ops = Barcode::ean13()->makeOperations("590123412345", args);
        // Measured before the add-on's bars join the list, since afterwards it would include them.
        const double mainWidth = symbolWidth(ops);
        const auto& addOnCode = addOn.size() == 2 ? static_cast<const Barcode&>(*BarcodeEan2::instance())
                                                  : static_cast<const Barcode&>(*BarcodeEan5::instance());
        // Nine light modules between the symbols, the add-on's own light module included.
        for (BarcodeOperation op : addOnCode.makeOperations(addOn, args)) {
            // The main symbol is 95 × 3 = 285 wide and the shift adds 24. After the add-on's own
            // light module its first dark bar starts at 312, which is module 104, nine past the
            // last guard bar.
            std::get<BarcodeBar>(op).left += mainWidth + 8 * args.lineWidth;
            ops.push_back(op);
        }
        const auto got = test::decode(test::rasterise(ops, symbolWidth(ops), 100, 40), "EAN-13", true);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->text, "5901234123457 " + addOn.toStdString());
    }
}

TEST(BarcodeEan, GuardBarsReachIntoTheCaption)
{
    // Available 120, F 20, padding 4: data bars 96, guard bars 106.
    struct Case
    {
        const char* name;
        std::shared_ptr<const BarcodeEan> code;
        QString data;
        std::vector<int> longModules; // first modules of dark runs drawn long
    };

    // In EAN-13 the centre guard fills modules 45 to 49 and the end guard 92 to 94, so 46, 48, 92
    // and 94 are dark. In UPC-A the first digit 0 is 0001101 from module 3, with dark runs at 6
    // and 9, and the last digit 2 is 1101100 from module 85, with dark runs at 85 and 88.
    const Case cases[] = {
            {"EAN-13", std::make_shared<BarcodeEan13>(), "590123412345", {0, 2, 46, 48, 92, 94}},
            {"EAN-8", std::make_shared<BarcodeEan8>(), "9638507", {0, 2, 32, 34, 64, 66}},
            // The first and last digits of UPC-A are as long as the guards.
            {"UPC-A", std::make_shared<BarcodeUpcA>(), "03600029145", {0, 2, 6, 9, 46, 48, 85, 88, 92, 94}},
            {"UPC-E", std::make_shared<BarcodeUpcE>(), "123457", {0, 2, 46, 48, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a module width of 1, a bar's position less the margin is its module number.
        const auto ops = c.code->makeOperations(c.data, captionBelow(1));
        std::vector<int> got;
        for (const auto& op : ops) {
            const auto* bar = std::get_if<BarcodeBar>(&op);
            if (!bar || !bar->black)
                continue;
            EXPECT_DOUBLE_EQ(bar->top, 0);
            const double height = bar->height;
            EXPECT_TRUE(height == 96 || height == 106) << height;
            if (height == 106)
                got.push_back(static_cast<int>(bar->left - 20)); // left margin F
        }
        // Comparing the whole list catches a guard bar that is too short as well as a data bar
        // that is too long.
        EXPECT_EQ(got, c.longModules);
    }
    // Without the caption: no margins, every bar the full height.
    BarcodeDrawArgs plain;
    plain.lineWidth = 1;
    plain.height = 50;
    for (const auto& op : Barcode::ean13()->makeOperations("590123412345", plain)) {
        // std::get throws on a text, so this loop also requires that the default arguments draw no
        // caption.
        const auto& bar = std::get<BarcodeBar>(op);
        EXPECT_DOUBLE_EQ(bar.height, 50);
    }
    // The size is tested before [0] is read. An empty list yields -1, which fails against 0
    // instead of being undefined.
    EXPECT_DOUBLE_EQ(
            Barcode::ean13()->makeOperations("590123412345", plain).size() > 0
                    ? std::get<BarcodeBar>(Barcode::ean13()->makeOperations("590123412345", plain)[0]).left
                    : -1,
            0);
}

TEST(BarcodeEan, CaptionsStandUnderTheirCharacters)
{
    struct Expected
    {
        QString text;
        double left, width;
        BarcodeTextAlign align;
    };

    const double m = 2;
    const double f = 20;
    // Keeps the texts in drawing order. They are then compared by index, so the order of the
    // captions is tested too.
    const auto captions = [&](const Barcode& code, const QString& data) {
        std::vector<BarcodeText> out;
        for (const auto& op : code.makeOperations(data, captionBelow(m, f)))
            if (const auto* text = std::get_if<BarcodeText>(&op))
                out.push_back(*text);
        return out;
    };
    const auto check = [f](const std::vector<BarcodeText>& got, const std::vector<Expected>& expected) {
        // Inside a lambda a failed ASSERT returns from the lambda alone. It keeps the loop from
        // indexing past the shorter list, and the blocks for the other symbols still run.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].text, expected[i].text);
            EXPECT_DOUBLE_EQ(got[i].left, expected[i].left);
            EXPECT_DOUBLE_EQ(got[i].width, expected[i].width);
            EXPECT_DOUBLE_EQ(got[i].top, 100);
            EXPECT_DOUBLE_EQ(got[i].height, f);
            EXPECT_EQ(got[i].align, expected[i].align);
        }
    };
    const auto c = BarcodeTextAlign::Center;
    {
        SCOPED_TRACE("EAN-13: symbol width 95m + 2F = 230");
        // The first digit stands in the left margin, 20 − 2 = 18 wide and right-aligned, so it
        // ends one module before the bars. The other cells are seven modules wide: the first
        // starts at 20 + 6 = 26 and the seventh, past the centre guard, at 20 + 100 = 120.
        std::vector<Expected> e = {{"5", 0, f - m, BarcodeTextAlign::Right}};
        const QString digits = "901234123457";
        for (int k = 0; k < 6; ++k)
            e.push_back({digits.mid(k, 1), f + 3 * m + 7 * m * k, 7 * m, c});
        for (int k = 0; k < 6; ++k)
            e.push_back({digits.mid(6 + k, 1), f + 50 * m + 7 * m * k, 7 * m, c});
        // The mark starts one module after the last bar, at 230 − 20 + 2 = 212, and its cell
        // reaches to the edge at 230.
        e.push_back({">", 230 - f + m, f - m, BarcodeTextAlign::Left});
        check(captions(BarcodeEan13(), "590123412345"), e);
    }
    {
        SCOPED_TRACE("EAN-8: width 67m + 2F = 174");
        // All eight digits have bars, so both margins hold a mark. From the fifth digit on the
        // five centre modules are added: 20 + 6 + 56 + 10 = 92.
        std::vector<Expected> e = {{"<", 0, f - m, BarcodeTextAlign::Right}};
        for (int k = 0; k < 8; ++k)
            e.push_back(
                    {QString("96385074").mid(k, 1), f + 3 * m + 7 * m * k + (k >= 4 ? 5 * m : 0), 7 * m, c});
        e.push_back({">", 174 - f + m, f - m, BarcodeTextAlign::Left});
        check(captions(BarcodeEan8(), "9638507"), e);
    }
    {
        SCOPED_TRACE("UPC-A");
        // The first digit and the check digit go to the margins, since their long bars reach into
        // the caption. The first cell between them therefore starts after the guard and one digit,
        // 3 + 7 modules: 20 + 20 = 40.
        std::vector<Expected> e = {{"0", 0, f - m, BarcodeTextAlign::Right}};
        for (int k = 0; k < 10; ++k)
            e.push_back({QString("3600029145").mid(k, 1),
                         f + 10 * m + 7 * m * k + (k >= 5 ? 5 * m : 0),
                         7 * m,
                         c});
        e.push_back({"2", 230 - f + m, f - m, BarcodeTextAlign::Left});
        check(captions(BarcodeUpcA(), "03600029145"), e);
    }
    {
        SCOPED_TRACE("UPC-E: width 51m + 2F = 142");
        // Number system and check digit have no bars of their own, as parity carries them, so they
        // stand in the margins. The check digit starts at 142 − 20 + 2 = 124.
        std::vector<Expected> e = {{"0", 0, f - m, BarcodeTextAlign::Right}};
        for (int k = 0; k < 6; ++k)
            e.push_back({QString("123457").mid(k, 1), f + 3 * m + 7 * m * k, 7 * m, c});
        e.push_back({"2", 142 - f + m, f - m, BarcodeTextAlign::Left});
        check(captions(BarcodeUpcE(), "123457"), e);
    }
    {
        SCOPED_TRACE("EAN-5 is centred whatever the element asks");
        // The cell spans the whole symbol: 1 light module, 4 of guard, 5 × 7 of digits and 4 × 2
        // of separators make 48, which is 96 wide here.
        check(captions(BarcodeEan5(), "52495"), {{"52495", 0, 48 * m, c}});
    }
}

TEST(BarcodeEan, IsbnLineAndCaption)
{
    BarcodeDrawArgs args = captionBelow(1, 10);
    args.textTopPadding = 3;
    args.width = 200;
    // The bars come first in the list and the ISBN line last, which front() and back() rely on.
    const auto ops = Barcode::isbn(true)->makeOperations("978316148410", args);
    const auto& line = std::get<BarcodeText>(ops.back());
    // The weighted sum of the twelve digits is 100, so the check digit is 0. It is added before
    // the hyphens are placed.
    EXPECT_EQ(line.text, "ISBN 978-316148410-0");
    EXPECT_DOUBLE_EQ(line.left, 0);
    EXPECT_DOUBLE_EQ(line.top, 0);
    // The line spans the box of 200, not the 95 modules of the symbol.
    EXPECT_DOUBLE_EQ(line.width, 200);
    EXPECT_EQ(line.align, BarcodeTextAlign::Center);
    EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(ops.front()).top, 13); // below the line and the top padding
    EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(ops.front()).left, 10);

    // With the caption above, the digits are not drawn at all.
    args.textPosition = 1;
    std::vector<QString> texts;
    for (const auto& op : Barcode::isbn(true)->makeOperations("978316148410", args))
        if (const auto* text = std::get_if<BarcodeText>(&op))
            texts.push_back(text->text);
    EXPECT_EQ(texts, std::vector<QString>{"ISBN 978-316148410-0"});
}

} // namespace
} // namespace orv
