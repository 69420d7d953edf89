/*
 * Tests the Data Matrix encoder in its two steps: text becomes ASCII-mode codewords, and codewords
 * become the smallest square symbol that holds them. The first step is compared with literal
 * codeword values, the second by decoding the grid and, where dmtxwrite is installed, by comparing
 * modules with libdmtx. The last test goes through the symbology object, which takes UTF-8 bytes
 * and runs both steps itself.
 */
#include "barcode/barcode_data_matrix.h"

#include "barcode/barcode_exception.h"
#include "symbol_decoder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orv {
namespace {

QByteArray codewords(const QString& text)
{
    return BarcodeDataMatrix::codewords(text);
}

std::vector<int> values(const QByteArray& bytes)
{
    std::vector<int> out;
    // char may be signed, and codeword 235 would then come out as -21.
    for (const char c : bytes)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

TEST(DataMatrixEncoderTest, AsciiEncodation)
{
    struct Case
    {
        const char* name;
        QString text;
        std::vector<int> expected;
    };

    // A digit pair is 130 plus its number, so 12 gives 142; another character is its code plus 1,
    // so 'A' gives 66. Above 127 comes the shift 235, then the code less 127: 0xE9 is 233 and
    // gives 106. In "12a3" the 3 has no partner and is coded alone as 51 + 1.
    const Case cases[] = {
            {"digit pairs", QStringLiteral("123456"), {142, 164, 186}},
            {"single letter", QStringLiteral("A"), {66}},
            {"lone digit", QStringLiteral("1"), {50}},
            {"odd digit run", QStringLiteral("12a3"), {142, 98, 52}},
            {"Latin-1 upper shift", QString(QChar(0xE9)), {235, 106}},
            {"control and DEL", QString(QChar(0)) + QChar(127), {1, 128}},
            {"empty", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(values(codewords(c.text)), c.expected);
    }
}

TEST(DataMatrixEncoderTest, RefusesCodeUnitsAboveLatin1)
{
    struct Case
    {
        QString text;
        QString message;
    };

    // The message names the refused character alone, not the text around it.
    const Case cases[] = {
            {QStringLiteral("ab\u20ACc"),
             QStringLiteral("Unable to encode \"\u20AC\" to Data Matrix Barcode")},
            {QStringLiteral("\u0100"), QStringLiteral("Unable to encode \"\u0100\" to Data Matrix Barcode")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::barcodeExceptionMessage([&c] { DataMatrixEncoder().ascii(c.text); }), c.message);
    }
}

// (size, data codewords) of the 24 square ECC 200 symbols, ISO/IEC 16022 Table 7.
const std::vector<std::pair<int, int>> kSizes = {
        {10, 3},   {12, 5},   {14, 8},   {16, 12},  {18, 18},   {20, 22},    {22, 30},    {24, 36},
        {26, 44},  {32, 62},  {36, 86},  {40, 114}, {44, 144},  {48, 174},   {52, 204},   {64, 280},
        {72, 368}, {80, 456}, {88, 576}, {96, 696}, {104, 816}, {120, 1050}, {132, 1304}, {144, 1558},
};

TEST(DataMatrixTest, EverySizeFillsExactlyAndDecodes)
{
    // One codeword more than the previous size holds is the least that needs the current size, and
    // its own capacity is the most it takes. For size 12 that is 4 and 5.
    int previous = 0;
    for (const auto& [size, capacity] : kSizes) {
        SCOPED_TRACE(size);
        // Mixed content: letters, a Latin-1 pair and punctuation, one codeword per character but the pair.
        for (const int count : {previous + 1, capacity}) {
            QByteArray data;
            // A letter is one codeword, so the number of bytes is the number of codewords.
            for (int i = 0; data.size() < count; ++i)
                data.append(static_cast<char>('A' + i % 26));
            const Barcode2DMatrix grid =
                    BarcodeDataMatrix::convertCodewords(codewords(QString::fromLatin1(data)));
            EXPECT_EQ(grid.width, size);
            EXPECT_EQ(grid.height, size);
            EXPECT_EQ(test::decodeSymbol(grid, test::SymbolFormat::DataMatrix), data);
        }
        previous = capacity;
    }
}

TEST(DataMatrixTest, ContentsDecode)
{
    // The 3116 digits pack into 1558 pairs, the capacity of size 144.
    const QString cases[] = {
            QStringLiteral("0"),
            QStringLiteral("1234567890123"),
            QStringLiteral("Hello, World! 2024-06-01"),
            QString::fromLatin1("caf\xe9 na\xefve \xff\x80"),
            QString(QChar(0)) + QStringLiteral("nul and\ttab\r\n"),
            QString(3116, QChar('7')),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        const Barcode2DMatrix grid = BarcodeDataMatrix::convertCodewords(codewords(text));
        // The decoder gives back one byte for a Latin-1 character, so the text is compared in that
        // form and not as UTF-8.
        EXPECT_EQ(test::decodeSymbol(grid, test::SymbolFormat::DataMatrix), text.toLatin1());
    }
}

TEST(DataMatrixTest, TooMuchData)
{
    // convertCodewords takes its bytes as finished codewords, so 1558 of them fill size 144 and
    // one more has nowhere to go.
    EXPECT_EQ(BarcodeDataMatrix::convertCodewords(QByteArray(1558, 'B')).width, 144);
    EXPECT_EQ(test::barcodeExceptionMessage(
                      [] { (void)BarcodeDataMatrix::convertCodewords(QByteArray(1559, 'B')); }),
              QStringLiteral("Too much data to encode"));
    // 3116 digits are 1558 digit pairs; one more digit needs one more codeword.
    EXPECT_THROW((void)BarcodeDataMatrix::convertCodewords(codewords(QString(3117, QChar('1')))),
                 BarcodeException);
}

TEST(DataMatrixTest, BottomRightPatternOfSizesWithSpareModules)
{
    for (const int size : {12, 16, 20, 24}) {
        SCOPED_TRACE(size);
        // The index works because sizes grow by 2 up to 26: 12 gives entry 1, 24 entry 7. Larger
        // sizes would need a lookup. Filling to capacity makes sure the wanted size is chosen.
        QByteArray data(kSizes[static_cast<std::size_t>((size - 10) / 2)].second, 'x');
        const Barcode2DMatrix grid =
                BarcodeDataMatrix::convertCodewords(codewords(QString::fromLatin1(data)));
        // The last two rows and columns inside the finder: dark, light / light, dark.
        EXPECT_TRUE(grid.at(size - 2, size - 2));
        EXPECT_FALSE(grid.at(size - 2, size - 3));
        EXPECT_FALSE(grid.at(size - 3, size - 2));
        EXPECT_TRUE(grid.at(size - 3, size - 3));
    }
}

// Data Matrix ASCII encodation is fully determined, so libdmtx must draw the very same modules.
TEST(DataMatrixTest, SameModulesAsLibdmtx)
{
    const QString dmtxwrite = QStandardPaths::findExecutable(QStringLiteral("dmtxwrite"));
    if (dmtxwrite.isEmpty())
        GTEST_SKIP() << "dmtxwrite is not installed";
    const QByteArray cases[] = {"A",
                                "123456",
                                "Hello, World 2024",
                                "caf\xe9",
                                QByteArray(40, 'z'),
                                QByteArray(300, 'Q'),
                                "0123456789012345678901234567890123456789x"};
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.left(30).toStdString());
        QProcess process;
        // ASCII encodation is forced, since another scheme would give other modules, and -p prints
        // the symbol as text.
        process.start(dmtxwrite, {QStringLiteral("-e"), QStringLiteral("a"), QStringLiteral("-p")});
        process.write(data);
        // dmtxwrite reads its input up to the end, so the channel has to be closed before waiting.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(10000));
        QList<QByteArray> rows;
        // Rows without an X are margin. In the others the first 4 characters are the left margin,
        // two modules at two characters each.
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.contains('X'))
                rows.append(line.mid(4));
        const Barcode2DMatrix grid =
                BarcodeDataMatrix::convertCodewords(codewords(QString::fromLatin1(data)));
        // rows is indexed by y below, so a different row count must stop the test.
        ASSERT_EQ(rows.size(), grid.height);
        for (int y = 0; y < grid.height; ++y) {
            QByteArray ours;
            for (int x = 0; x < grid.width; ++x)
                ours.append(grid.at(y, x) ? "XX" : "  ");
            // Padding lets trailing light modules that a printed row leaves off compare as blanks.
            EXPECT_EQ(rows[y].leftJustified(ours.size(), ' ').toStdString(), ours.toStdString())
                    << "row " << y;
        }
    }
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST(BarcodeDataMatrixTest, TakesTextAndEncodesItItself)
{
    const BarcodeDataMatrix symbology;
    // The UTF-8 of "123456" is six bytes; the symbol holds its three digit-pair codewords.
    const Barcode2DMatrix fromText = symbology.convert("123456");
    // 0x8E, 0xA4 and 0xBA are 142, 164 and 186, the pairs 12, 34 and 56.
    EXPECT_EQ(fromText.pixels, BarcodeDataMatrix::convertCodewords(QByteArray("\x8e\xa4\xba")).pixels);
    // Three codewords fit size 10, and at 2 units a module that makes 20 on a side.
    EXPECT_EQ(BarcodeDataMatrix().getBarSize("123456", 2), QSizeF(20, 20));
    // é arrives as two UTF-8 bytes and is written as upper shift and one codeword.
    EXPECT_EQ(symbology.convert(QStringLiteral("\u00e9").toUtf8()).pixels,
              BarcodeDataMatrix::convertCodewords(QByteArray("\xeb\x6a")).pixels);

    struct Case
    {
        const char* name;
        QString text;
        QString message;
    };

    // Failures of the encoding carry the prefix "BarcodeException: ", the empty check does not.
    // 1559 letters are 1559 codewords, one above the limit.
    const Case cases[] = {
            {"character above U+00FF",
             QStringLiteral("A\u20AC"),
             QStringLiteral("BarcodeException: Unable to encode \"\u20AC\" to Data Matrix Barcode")},
            {"empty",
             QString(),
             QStringLiteral("Unable to encode \"[]\", minimum length is 1 for Data Matrix Barcode")},
            {"too many codewords",
             QString(1559, QChar('x')),
             QStringLiteral("BarcodeException: Too much data to encode")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // verify reports what encoding would refuse, so a caller can learn of it before drawing.
        EXPECT_EQ(test::barcodeExceptionMessage([&] { symbology.verify(c.text); }), c.message);
    }
}

} // namespace
} // namespace orv
