/*
 * Checks the reading of font names from raw bytes, from the byte reader up to the parser that
 * turns a single font or a collection into a name, a family and a regular flag. Installed fonts
 * give known answers, while fonts built by the fixture isolate one rule or one header field at a
 * time. The later tests damage a font that parses, by a wrong count or offset, a cut or random
 * bytes, and expect no name or, where the damage may miss it, a plausible one. The byte reader
 * throws FontRangeError past the end; the parser calls return an empty optional.
 */
#include "fonts/font_parser.h"

#include "base/log.h"
#include "fonts/byte_stream_reader.h"
#include "fonts/font_fixture.h"
#include "fonts/ttc_reader.h"
#include "fonts/ttf_reader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

using test::NameRecord;

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A file that cannot be opened gives an empty array, not an error. NamesOfInstalledFonts and the
// cut test assert on that first, so a font that is not installed does not look like a parser
// failure.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FontParserTest, NamesOfInstalledFonts)
{
    struct Case
    {
        QString path;
        const char* name;
        const char* family;
        bool regular;
    };

    // The fonts' own name tables (English Windows records come first); a collection gives its first font.
    const Case cases[] = {
            {kDejaVuSans, "DejaVu Sans", "DejaVu Sans", true},
            {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
             "DejaVu Sans Bold",
             "DejaVu Sans",
             false},
            {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
             "DejaVu Serif",
             "DejaVu Serif",
             true},
            {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
             "Noto Sans CJK JP",
             "Noto Sans CJK JP",
             true},
            {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"),
             "Noto Sans CJK JP Bold",
             "Noto Sans CJK JP",
             false},
            {QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc"),
             "AR PL UMing CN",
             "AR PL UMing CN",
             true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray bytes = readFile(c.path);
        ASSERT_FALSE(bytes.isEmpty());
        // The extension alone picks the parser. The two are not interchangeable: the collection
        // parser refuses a single font.
        const auto name = c.path.endsWith(QLatin1String(".ttc")) ? FontParser::parserTTC(bytes)
                                                                 : FontParser::parserTTF(bytes);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(name->name, QString::fromUtf8(c.name));
        EXPECT_EQ(name->family, QString::fromUtf8(c.family));
        EXPECT_EQ(name->regular, c.regular);
    }
}

// The flag is expected to follow the cleaned name: "Baz-Bold Italic" is cut to "Baz", which holds
// no blank, and so counts as regular although the stored name says bold italic.
TEST(FontParserTest, NameAndStyleRules)
{
    struct Case
    {
        const char* fullName;
        const char* family;
        const char* name;
        const char* expectedFamily;
        bool regular;
    };

    // Style words match by case: "Foo Sans Regular" loses its last word and is regular, "Foo Sans
    // regular" keeps it and is not. They are dropped from the name alone, so the family "Foo Sans
    // Medium" stays whole. An empty full name is still a result, not a failure.
    const Case cases[] = {
            // A bold face of a family is not its regular one; the family itself is.
            {"Arial Bold", "Arial", "Arial Bold", "Arial", false},
            {"Arial", "Arial", "Arial", "Arial", true},
            // The style words mark the regular face and are dropped from the name.
            {"Foo Sans Regular", "Foo Sans", "Foo Sans", "Foo Sans", true},
            {"Foo Sans Medium", "Foo Sans Medium", "Foo Sans", "Foo Sans Medium", true},
            {"Foo Sans regular", "Foo", "Foo Sans regular", "Foo", false},
            // A name without a blank counts as regular.
            {"FooBold", "Foo", "FooBold", "Foo", true},
            // Dots go from both; ";" and ":" from the family; each ends at its first "-".
            {"Bar v1.0 Sans Bold", "Bar.Co;Sans:X", "Bar v10 Sans Bold", "BarCoSansX", false},
            {"Baz-Bold Italic", "Baz Pro-Display", "Baz", "Baz Pro", true},
            {"宋体", "SimSun", "宋体", "SimSun", true},
            {"", "Only Family", "", "Only Family", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        const auto name = FontParser::parserTTF(
                test::namedFont(QString::fromUtf8(c.fullName), QString::fromUtf8(c.family)));
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(name->name, QString::fromUtf8(c.name));
        EXPECT_EQ(name->family, QString::fromUtf8(c.expectedFamily));
        EXPECT_EQ(name->regular, c.regular);
    }
}

// Reads one name id straight from TTFReader, without the parser's clean-up, to pin which record
// wins when several carry it. A Macintosh record is a candidate that a later one replaces. A
// Windows record ends the search, so "Mac Two" after it is not taken. A record whose bytes do not
// decode is logged and passed over, and the walk goes on.
TEST(FontParserTest, NameRecordChoice)
{
    const QByteArray mac1("Mac One");
    const QByteArray mac2("Mac Two");
    const QByteArray windows = test::utf16BigEndian(QStringLiteral("Windows"));

    struct Case
    {
        const char* name;
        std::vector<NameRecord> records;
        std::optional<QString> expected;
        // Text that the single log line must contain, here the platform and name id of the skipped
        // record. Null leaves the log unchecked.
        const char* logged;
    };

    // In the third case the Windows record has id 1 and the two records with id 4 have platforms 0
    // and 2, so nothing qualifies. "abc" is 3 bytes and cannot be whole UTF-16 units. In C3 28 the
    // first byte calls for a continuation byte, which 28 is not.
    const Case cases[] = {
            {"the last Macintosh record", {{1, 4, mac1}, {1, 4, mac2}}, QStringLiteral("Mac Two"), nullptr},
            {"a Windows record at once",
             {{1, 4, mac1}, {3, 4, windows}, {1, 4, mac2}},
             QStringLiteral("Windows"),
             nullptr},
            {"other ids and platforms are passed",
             {{3, 1, windows}, {0, 4, mac1}, {2, 4, mac1}},
             std::nullopt,
             nullptr},
            {"an odd UTF-16 length is skipped",
             {{3, 4, QByteArray("abc")}, {1, 4, mac1}},
             QStringLiteral("Mac One"),
             "Error: 3 4 "},
            {"invalid UTF-8 is skipped", {{1, 4, QByteArray("\xC3\x28")}}, std::nullopt, "Error: 1 4 "},
            {"no records", {}, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        setLogSink([&](const QString& line) { lines.append(line); });
        const QByteArray font = test::sfnt({{"name", test::nameTable(c.records)}});
        const TTFReader reader(font, 0);
        EXPECT_EQ(reader.getNameID(TtfParserName::fullName), c.expected);
        // Taken off before the assertions: ASSERT_EQ may leave the test at once, and the sink
        // would then hold a reference to a destroyed list.
        setLogSink({});
        if (c.logged != nullptr) {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines.first().contains(QLatin1String(c.logged))) << lines.first().toStdString();
        }
    }
    // A directory without a name table gives the same answer as a name that is not there: an empty
    // optional, no exception.
    const QByteArray noNameTable = test::sfnt({{"cmap", QByteArray(8, '\0')}});
    EXPECT_EQ(TTFReader(noNameTable, 0).getNameID(1), std::nullopt);
}

TEST(FontParserTest, CollectionHeaders)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool named;
    };

    QByteArray noFonts = test::collection(QStringLiteral("A"), QStringLiteral("A"));
    // The count is a big-endian 32-bit value at bytes 8 to 11, so clearing the last byte turns 1
    // into 0 while a complete font still follows.
    noFonts[11] = 0; // the font count
    QByteArray wrongTag = test::collection(QStringLiteral("A"), QStringLiteral("A"));
    wrongTag[3] = 'g';
    const Case cases[] = {
            {"version 1.0", test::collection(QStringLiteral("A"), QStringLiteral("A"), 1, 0), true},
            {"version 2.0", test::collection(QStringLiteral("A"), QStringLiteral("A"), 2, 0), true},
            {"version 3.0", test::collection(QStringLiteral("A"), QStringLiteral("A"), 3, 0), false},
            {"version 1.1", test::collection(QStringLiteral("A"), QStringLiteral("A"), 1, 1), false},
            {"no fonts", noFonts, false},
            {"not ttcf", wrongTag, false},
            {"a single font", test::namedFont(QStringLiteral("A"), QStringLiteral("A")), false},
            {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto name = FontParser::parserTTC(c.bytes);
        EXPECT_EQ(name.has_value(), c.named);
        if (name) {
            EXPECT_EQ(name->family, QStringLiteral("A"));
        }
    }
}

// Each round overwrites one field of a font that parses. The two string cases damage only the
// first record, the family, yet the intact full name must not come back alone: the whole result is
// dropped.
TEST(FontParserTest, CountsAndOffsetsPastTheEndGiveNoName)
{
    // Macintosh records, so that the walk reads every record.
    const QByteArray font = test::sfnt(
            {{"name", test::nameTable({{1, 1, QByteArray("Good")}, {1, 4, QByteArray("Good Font")}})}});
    // Shows that the undamaged font parses, without which the empty results below would prove
    // nothing. A failed parse becomes a mismatch here, not a read of an empty optional.
    ASSERT_EQ(FontParser::parserTTF(font).value_or(FontName()).name, QStringLiteral("Good Font"));

    // Positions in the fixture: the table count at 4, the name table's directory entry at 12, the name
    // table at 28 (record count at +2, storage offset at +4, first record's length and offset at +14, +16).
    struct Case
    {
        const char* name;
        int position;
        int size;
        quint32 value;
    };

    // The font is 71 bytes: 28 of header and directory, 6 of name header, 24 of records and 13 of
    // strings. Offset 71 is thus the first with no byte behind it. 0xFFFFFFF0 plus the table's
    // length of 43 wraps to 27 in 32 bits, which would look valid, so the end has to be checked
    // without wrapping.
    const Case cases[] = {
            {"table count", 4, 2, 0xFFFF},
            {"table offset", 20, 4, 0xFFFFFFF0},
            {"table offset just past the end", 20, 4, quint32(font.size())},
            {"record count", 28 + 2, 2, 0xFFFF},
            {"storage offset", 28 + 4, 2, 0xFFFF},
            {"string length", 28 + 14, 2, 0xFFFF},
            {"string offset", 28 + 16, 2, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray hostile = font;
        // Writes the value with its highest byte first: for a size of 2, i = 0 shifts by 8 and i =
        // 1 by 0.
        for (int i = 0; i < c.size; ++i)
            hostile[c.position + i] = char((c.value >> (8 * (c.size - 1 - i))) & 0xFF);
        EXPECT_EQ(FontParser::parserTTF(hostile), std::nullopt);
    }
    QByteArray farFont = test::collection(QStringLiteral("A"), QStringLiteral("A"));
    // Bytes 12 to 15 hold the offset of the first font; all ones put it far past the end.
    for (int i = 12; i < 16; ++i)
        farFont[i] = char(0xFF);
    EXPECT_EQ(FontParser::parserTTC(farFont), std::nullopt);
}

// A cut at or after the end of the name table must still give the name, though other tables are
// lost. A cut before that table or inside its 6-byte header must give none. In between either is
// allowed, but a name that is returned must be the full one, not a shortened string.
TEST(FontParserTest, AFontCutAnywhereGivesItsNameOrNone)
{
    const QByteArray font = readFile(kDejaVuSans);
    ASSERT_FALSE(font.isEmpty());
    const auto full = FontParser::parserTTF(font);
    ASSERT_TRUE(full.has_value());
    const TTFReader reader(font, 0);
    const qint64 nameStart = reader.tableOffsets().value(QStringLiteral("name"));
    const qint64 nameEnd = nameStart + reader.tableLengths().value(QStringLiteral("name"));
    // Every byte of the directory and the name table, and every table's start and end.
    QList<qint64> cuts;
    // The directory is 12 bytes plus 16 for each table; the cuts run from nothing to one byte past
    // it.
    for (qint64 cut = 0; cut < 12 + 16 * reader.tableOffsets().size() + 2; ++cut)
        cuts.append(cut);
    for (qint64 cut = nameStart; cut <= nameEnd; ++cut)
        cuts.append(cut);
    for (const QString& tag : reader.tableOffsets().keys()) {
        cuts.append(reader.tableOffsets().value(tag));
        cuts.append(reader.tableOffsets().value(tag) + reader.tableLengths().value(tag));
    }
    for (const qint64 cut : std::as_const(cuts)) {
        // first() requires a length within the view.
        if (cut > font.size())
            continue;
        const auto name = FontParser::parserTTF(QByteArrayView(font).first(cut));
        if (cut >= nameEnd) {
            EXPECT_TRUE(name.has_value()) << "cut at " << cut;
        }
        if (cut < nameStart + 6) {
            EXPECT_FALSE(name.has_value()) << "cut at " << cut;
        }
        if (name) {
            EXPECT_EQ(name->name, full->name) << "cut at " << cut;
        }
    }
}

TEST(FontParserTest, RandomDamageNeverReadsPastTheBytes)
{
    // Run under the sanitizer build, where a read past the buffer stops the test; with --gtest_shuffle and
    // --gtest_repeat each round damages the fonts differently.
    const std::vector<QByteArray> originals = {
            test::namedFont(QStringLiteral("Good Font Regular"), QStringLiteral("Good")),
            test::collection(QStringLiteral("Good Font"), QStringLiteral("Good")),
            readFile(kDejaVuSans).left(4096),
    };
    // Without shuffling random_seed() is 0, so a plain run repeats the same damage and a failure
    // can be reproduced.
    std::mt19937 random(20261217 + ::testing::UnitTest::GetInstance()->random_seed());
    int named = 0;
    for (int round = 0; round < 3000; ++round) {
        // The round picks one of 3 originals and, by its parity, one of 2 parsers. Six rounds
        // therefore pair each original with both, so each parser also meets the wrong kind of
        // file. Writing to the copy detaches it and leaves the original whole.
        QByteArray bytes = originals[round % originals.size()];
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[int(random() % bytes.size())] = char(random() % 256);
        // The cut comes after the changes, since it may leave an empty array, and a remainder by
        // that size would divide by zero.
        if (round % 7 == 0)
            bytes.truncate(int(random() % (bytes.size() + 1)));
        const bool collection = round % 2 == 1;
        const auto name = collection ? FontParser::parserTTC(bytes) : FontParser::parserTTF(bytes);
        if (name) {
            ++named;
            // Each UTF-16 unit of a name takes at least one stored byte, so a longer name could
            // not have come from the buffer.
            EXPECT_LE(name->name.size(), bytes.size());
        }
    }
    // A parser that refused everything would pass the loop; this makes sure some damaged fonts
    // still gave a name.
    EXPECT_GT(named, 0);
}

// A refused read leaves the position alone: after two 16-bit reads it is 4, the third would need
// offset 5 and throws, and the 8-bit read still finds 0x05.
TEST(FontParserTest, ByteStreamReaderStopsAtTheEnd)
{
    const QByteArray bytes("\x01\x02\x03\x04\x05", 5);
    ByteStreamReader reader(bytes);
    EXPECT_EQ(reader.readU16(), 0x0102);
    EXPECT_EQ(reader.readU16(), 0x0304);
    EXPECT_THROW((void)reader.readU16(), FontRangeError);
    EXPECT_EQ(reader.readU8(), 0x05);
    EXPECT_THROW((void)reader.readU8(), FontRangeError);
    reader.seek(1);
    EXPECT_EQ(reader.readU32(), 0x02030405u);
    // readString takes an offset and reads 4 bytes from it, which leaves the position at 4. From
    // offset 2 it would need offset 5, one past the last byte.
    EXPECT_EQ(reader.readString(0), QStringLiteral("\x01\x02\x03\x04"));
    EXPECT_EQ(reader.position(), 4);
    EXPECT_THROW((void)reader.readString(2), FontRangeError);
    EXPECT_THROW((void)reader.slice(-1, 2), FontRangeError);
    // 4 plus the largest qint64 overflows, so the check must not rely on that sum. An empty slice
    // exactly at the end is in range.
    EXPECT_THROW((void)reader.slice(4, std::numeric_limits<qint64>::max()), FontRangeError);
    EXPECT_EQ(reader.slice(5, 0).size(), 0);
}

} // namespace
} // namespace orv
