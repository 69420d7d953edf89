/*
 * Tests what linear and matrix barcodes share: verification, layout into bars and captions,
 * measuring, the cached matrix and the text forms. Two tiny symbologies replace real ones, one
 * with a module per character and one with a dark diagonal, so that expected positions follow from
 * simple arithmetic. Most tests draw a short content and split the resulting operations with bars
 * and texts, while message turns a refusal into a string for the tables.
 */
#include "barcode/barcode.h"

#include "barcode/barcode_1d.h"
#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// A linear symbology whose modules are the data itself: "1" dark, "0" light.
class ModuleString : public Barcode1D
{
public:
    QString name() const override { return QStringLiteral("TEST"); }

    const BarcodeCharSet& charSet() const override
    {
        // A and B are valid content that convert draws as light modules. The set is static because
        // the method returns a reference to it.
        static constexpr BarcodeCharSet kSet("01AB");
        return kSet;
    }

    BarcodeModules convert(const QString& data) const override
    {
        BarcodeModules modules;
        for (const QChar c : data)
            modules.add(c == QLatin1Char('1'));
        return modules;
    }
};

// A square matrix of m_size modules whose content can also steer convert: "other" gives 5 modules
// whatever the size, while "bad" and "range" throw two different exception types.
class FixedMatrix : public Barcode2D
{
public:
    explicit FixedMatrix(int size)
        : m_size(size)
    {}

    QString name() const override { return QStringLiteral("MATRIX"); }

    const BarcodeCharSet& charSet() const override
    {
        static constexpr BarcodeCharSet kSet = BarcodeCharSet::range(0, 255);
        return kSet;
    }

    int maxLength() const override { return 2953; }

    // Dark modules on the diagonal; the content sets the size so caching shows.
    Barcode2DMatrix convert(const QByteArray& data) const override
    {
        if (data == "bad")
            throw BarcodeException(QStringLiteral("cannot"));
        // This is deliberately not a BarcodeException, so that the tests can see a standard
        // exception being converted by the code that calls convert.
        if (data == "range")
            throw std::out_of_range("version out of range");
        const int n = data == "other" ? 5 : m_size;
        return Barcode2DMatrix::fromXY(n, n, [](int r, int c) { return r == c; });
    }

private:
    int m_size;
};

// Keeps the drawing order and includes light bars, so indexes and counts in the tests cover both
// colours.
std::vector<BarcodeBar> bars(const std::vector<BarcodeOperation>& ops)
{
    std::vector<BarcodeBar> out;
    for (const auto& op : ops)
        if (const auto* bar = std::get_if<BarcodeBar>(&op))
            out.push_back(*bar);
    return out;
}

std::vector<BarcodeText> texts(const std::vector<BarcodeOperation>& ops)
{
    std::vector<BarcodeText> out;
    for (const auto& op : ops)
        if (const auto* text = std::get_if<BarcodeText>(&op))
            out.push_back(*text);
    return out;
}

// Accepted data gives an empty string, which is why the tables leave the expected text empty for
// success.
QString message(const Barcode& barcode, const QByteArray& data)
{
    try {
        barcode.verifyBytes(data);
    } catch (const BarcodeException& e) {
        return e.message();
    }
    return {};
}

// A length failure prints the data as a list of byte values, while a character outside the set is
// printed alone: "01C1" is refused for "C".
TEST(BarcodeCore, VerifyReportsLengthThenCharacter)
{
    const ModuleString code;

    struct Case
    {
        const char* name;
        QByteArray data;
        QString expected;
    };

    const Case cases[] = {
            {"empty", "", "Unable to encode \"[]\", minimum length is 1 for TEST Barcode"},
            {"too long", QByteArray(1001, 'A'), {}},
            {"outside set", "01C1", "Unable to encode \"C\" to TEST Barcode"},
            // A refused UTF-8 lead byte is reported as the Latin-1 character of its value.
            {"non-ASCII", "0\xc3\xa9", QStringLiteral("Unable to encode \"\u00c3\" to TEST Barcode")},
            {"accepted", "01AB", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message lists all 1001 byte values, so only its start and end are compared. The
        // continue skips the full comparison, for which this case has no expected text.
        if (QByteArray(c.name) == "too long") {
            const QString got = message(code, c.data);
            EXPECT_TRUE(got.startsWith("Unable to encode \"[65, 65, 65,"));
            EXPECT_TRUE(got.endsWith("65]\", maximum length is 1000 for TEST Barcode"));
            continue;
        }
        EXPECT_EQ(message(code, c.data), c.expected);
    }
}

TEST(BarcodeCore, RunsBecomeBarsAndLightRunsAreKept)
{
    const ModuleString code;
    BarcodeDrawArgs args;
    args.lineWidth = 2;
    args.height = 50;
    args.width = 22;
    const auto ops = code.makeOperations(QStringLiteral("11011001100"), args);
    ASSERT_EQ(ops.size(), 6u); // no caption without textPosition and fontHeight

    // The data splits into runs of 2, 1, 2, 2, 2 and 2 modules. At 2 per module they are 4, 2, 4,
    // 4, 4 and 4 wide, and the last one ends at 22, the width of the box.
    const struct
    {
        bool black;
        double left, width;
    } expected[] = {{true, 0, 4}, {false, 4, 2}, {true, 6, 4}, {false, 10, 4}, {true, 14, 4}, {false, 18, 4}};

    const auto got = bars(ops);
    // The size check on ops keeps i within the six expected entries, since bars cannot return more
    // entries than it was given.
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].black, expected[i].black);
        EXPECT_DOUBLE_EQ(got[i].left, expected[i].left);
        EXPECT_DOUBLE_EQ(got[i].width, expected[i].width);
        EXPECT_DOUBLE_EQ(got[i].top, 0);
        EXPECT_DOUBLE_EQ(got[i].height, 50);
    }
}

TEST(BarcodeCore, CaptionAboveBelowAndNone)
{
    const ModuleString code;
    BarcodeDrawArgs args;
    args.lineWidth = 1;
    args.height = 100;
    args.width = 3;
    args.fontHeight = 20;
    args.textPadding = 4;
    args.textTopPadding = 5;
    args.textAlign = BarcodeTextAlign::Right;

    struct Case
    {
        const char* name;
        std::optional<int> position;
        double barTop, barBottom;
        std::optional<double> captionTop;
    };

    // Above, the bars start after the caption and its top padding, 20 + 5 = 25. Below, the caption
    // takes the last 20 of the height and starts at 80, and the padding of 4 ends the bars at 76.
    // Position 0 and no position both leave the full height to the bars.
    const Case cases[] = {
            {"above", 1, 25, 100, 0},
            {"below", 2, 0, 76, 80},
            {"none", 0, 0, 100, std::nullopt},
            {"absent", std::nullopt, 0, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        args.textPosition = c.position;
        const auto ops = code.makeOperations(QStringLiteral("101"), args);
        const auto b = bars(ops);
        ASSERT_EQ(b.size(), 3u);
        EXPECT_DOUBLE_EQ(b[0].top, c.barTop);
        EXPECT_DOUBLE_EQ(b[0].top + b[0].height, c.barBottom);
        const auto t = texts(ops);
        ASSERT_EQ(t.size(), c.captionTop ? 1u : 0u);
        if (c.captionTop) {
            EXPECT_DOUBLE_EQ(t[0].top, *c.captionTop);
            EXPECT_DOUBLE_EQ(t[0].height, 20);
            EXPECT_DOUBLE_EQ(t[0].width, 3);
            EXPECT_EQ(t[0].text, "101");
            EXPECT_EQ(t[0].align, BarcodeTextAlign::Right);
            EXPECT_TRUE(std::holds_alternative<BarcodeText>(ops.back())); // caption after the bars
        }
    }
}

TEST(BarcodeCore, NoModulesDrawNothingAndMeasureZero)
{
    const ModuleString code;
    BarcodeDrawArgs args;
    args.textPosition = 2;
    args.fontHeight = 10;
    args.height = 40;
    EXPECT_TRUE(code.makeOperations(QString(), args).empty());
    EXPECT_EQ(code.getWidth(QString(), true, 2, 10), 0);
    EXPECT_EQ(code.getLineWidth(QString(), 100, true, 10), 0);
    // Four modules at 2 each measure 8, and a width of 100 shared among them gives 25. Without
    // modules both measures are 0, so the empty case must not reach that division.
    EXPECT_DOUBLE_EQ(code.getWidth(QStringLiteral("1100"), true, 2, 10), 8);
    EXPECT_DOUBLE_EQ(code.getLineWidth(QStringLiteral("1100"), 100, true, 10), 25);
}

TEST(BarcodeCore, MalformedUtf8IsRefusedNotDrawn)
{
    const ModuleString code;
    BarcodeDrawArgs args;
    args.height = 10;
    // The byte 0xff never occurs in UTF-8, 0xc3 is a lead byte without its continuation, and ed a0
    // 80 would encode the surrogate U+D800, which UTF-8 forbids.
    for (const QByteArray& data : {QByteArray("1\xff"), QByteArray("\xc3"), QByteArray("\xed\xa0\x80")}) {
        SCOPED_TRACE(data.toHex().toStdString());
        // A fresh sink for each input shows that the refusal comes before the first operation is
        // written, not halfway through the drawing.
        BarcodeOperationList sink;
        EXPECT_THROW(code.makeBytes(data, args, sink), BarcodeException);
        EXPECT_TRUE(sink.operations.empty());
    }
    // EXPECT_THROW drops the exception, so another call catches it to compare its message. The
    // data is listed as bytes: 49 is "1" and 255 is 0xff.
    try {
        (void)code.makeBytesOperations(QByteArray("1\xff"), args);
    } catch (const BarcodeException& e) {
        EXPECT_EQ(e.message(), "Unable to encode \"[49, 255]\" to TEST Barcode, it is not valid UTF-8");
    }
}

TEST(BarcodeCore, MatrixIsFittedIntoTheBox)
{
    struct Case
    {
        const char* name;
        double boxWidth, boxHeight, x0, y0;
    };

    // The matrix takes 21 * 3 = 63 in each direction and the spare room is halved: (126 - 63) / 2
    // = 31.5 from the left in the wide box, (83 - 63) / 2 = 10 from the top in the tall one.
    const Case cases[] = {
            {"square box", 63, 63, 0, 0}, {"wide box", 126, 63, 31.5, 0}, {"tall box", 63, 83, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedMatrix code(21);
        BarcodeDrawArgs args;
        args.lineWidth = 3;
        args.width = c.boxWidth;
        args.height = c.boxHeight;
        const auto b = bars(code.makeOperations(QStringLiteral("x"), args));
        // Row 0 is dark then light; every other row light, dark, light, except the last: light then dark.
        ASSERT_EQ(b.size(), 2u + 19u * 3u + 2u);
        EXPECT_DOUBLE_EQ(b[0].left, c.x0);
        EXPECT_DOUBLE_EQ(b[0].top, c.y0);
        EXPECT_TRUE(b[0].black);
        EXPECT_DOUBLE_EQ(b[0].width, 3);
        // The other 20 modules of row 0 form one light run, 20 * 3 = 60. The last bar is the dark
        // module at row 20, column 20, hence 60 from the matrix corner both ways.
        EXPECT_DOUBLE_EQ(b[1].width, 60);
        EXPECT_DOUBLE_EQ(b.back().left, c.x0 + 60);
        EXPECT_DOUBLE_EQ(b.back().top, c.y0 + 60);
    }
}

TEST(BarcodeCore, MatrixCacheFollowsTheContent)
{
    // A symbol measured for one content must never be drawn for another: the cache is keyed by its data.
    const FixedMatrix code(21);
    // This call comes first so that a matrix for "x", 21 * 2 = 42 wide, has been built before
    // "other" is asked for. Reusing it would make the next result 10 / 21 instead of 10 / 5.
    EXPECT_EQ(code.getBarSize("x", 2), QSizeF(42, 42));
    EXPECT_DOUBLE_EQ(code.getLineWidth("other", 10), 2); // the 5-module matrix of "other"
    BarcodeDrawArgs args;
    args.lineWidth = 1;
    args.width = 5;
    args.height = 5;
    EXPECT_EQ(bars(code.makeOperations(QStringLiteral("other"), args)).size(), 2u + 3u * 3u + 2u);
    // A content that cannot be encoded neither draws nor replaces the cached matrix.
    EXPECT_FALSE(code.encodes("bad"));
    EXPECT_FALSE(code.encodes("range"));
    EXPECT_TRUE(code.encodes("other"));
    // Still 10 / 5 after both failed contents.
    EXPECT_DOUBLE_EQ(code.getLineWidth("other", 10), 2);
}

TEST(BarcodeCore, TrialConvertFailuresBecomeBarcodeExceptions)
{
    const FixedMatrix code(21);
    // A BarcodeException from convert is reported in its toString form, prefix included, whereas a
    // standard exception contributes just its own text.
    EXPECT_EQ(message(code, "bad"), "BarcodeException: cannot");
    EXPECT_EQ(message(code, "range"), "version out of range");
    EXPECT_EQ(message(code, QByteArray(1001, 'a')), QString()); // QR-sized limit, not 1000
}

TEST(BarcodeCore, TextForms)
{
    BarcodeBar bar;
    bar.black = true;
    bar.left = 1;
    bar.top = 2;
    bar.width = 3;
    bar.height = 4.5;
    // Whole numbers print without a fraction, and the order is left, top, width, height. "[X]"
    // marks a black bar.
    EXPECT_EQ(toString(bar), "BarcodeBar [X] 1 2 3 4.5");
    BarcodeText text;
    text.text = "AB";
    text.width = 10;
    text.height = 2;
    text.align = BarcodeTextAlign::Center;
    EXPECT_EQ(toString(text), "BarcodeText \"AB\" 0 0 10 2 BarcodeTextAlign.center");
    EXPECT_EQ(BarcodeException("x").toString(), "BarcodeException: x");
    EXPECT_EQ(ModuleString().toString(), "Barcode TEST");
}

} // namespace
} // namespace orv
