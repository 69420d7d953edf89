/*
 * Checks the font record: its JSON form, its identity and how it is filled from a font file. A
 * record needs only an integer id; the rest has defaults, with the family derived from the id.
 * Equality and hashing go by that family. Filling from a file always hands back a record: a path
 * that yields no font keeps its url and leaves name and family empty.
 */
#include "fonts/font.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

TEST(FontTest, JsonDefaults)
{
    const auto font = Font::fromJson(Json::parse(R"({"id": 9})"));
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->id, 9);
    EXPECT_EQ(font->name, QStringLiteral("思源黑体"));
    EXPECT_EQ(font->fontFamily, QStringLiteral("Font#9"));
    EXPECT_TRUE(font->regular);
    EXPECT_EQ(font->url, QString());
    EXPECT_EQ(font->lang, QStringLiteral("zh-cn"));
    EXPECT_EQ(font->size, 0);
    EXPECT_EQ(font->image, QString());
    EXPECT_EQ(Font::fromJson(Json::parse(R"({"id": 0})"))->fontFamily, QStringLiteral("siyuan"));
}

TEST(FontTest, RecordsThatAreNotFontsAreRefused)
{
    // A missing optional key takes its default, but one of the wrong type refuses the whole
    // record, as the number given for the name does.
    for (const char* text :
         {R"({})", R"({"id": "9"})", R"({"id": 9.5})", R"([9])", R"("Font#9")", R"({"id": 9, "name": 3})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Font::fromJson(Json::parse(text)).has_value());
    }
}

TEST(FontTest, JsonRoundTripKeepsKeyOrder)
{
    Font font;
    font.name = QStringLiteral("DejaVu Sans Bold");
    font.url = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    // Id 0 alone would derive "siyuan"; the family set here has to survive the round trip instead.
    font.fontFamily = QStringLiteral("DejaVu Sans");
    font.regular = false;
    const Json json = font.toJson();
    EXPECT_EQ(json.dump(),
              R"({"id":0,"name":"DejaVu Sans Bold","url":"/usr/share/fonts/truetype/dejavu/)"
              R"(DejaVuSans-Bold.ttf","lang":"zh-cn","size":0,"image":"","fontFamily":"DejaVu Sans",)"
              R"("regular":false})");
    const auto read = Font::fromJson(json);
    ASSERT_TRUE(read.has_value());
    // Compared as JSON, because == on fonts would miss a lost field other than the family.
    EXPECT_EQ(read->toJson(), json);
}

TEST(FontTest, FontsAreTheSameWhenTheirFamiliesAre)
{
    Font song(8, QStringLiteral("宋体"));
    Font renamed(8, QStringLiteral("Song"));
    Font other(9, QStringLiteral("宋体"));
    EXPECT_EQ(song, renamed);
    EXPECT_FALSE(song == other);
    EXPECT_EQ(song.toString(), QStringLiteral("Font#8"));
    // The first two share the family "Font#8", so the set keeps one of them. This needs the hash
    // to agree with ==.
    const QSet<Font> fonts{song, renamed, other};
    EXPECT_EQ(fonts.size(), 2);
}

TEST(FontTest, FileThatIsNoFontHasNoFamily)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("notes.ttf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are not the bytes of a font");
    // Writes are buffered, so the bytes must be out before Font::file opens the path itself.
    file.close();
    // Empty, and larger than any font (sparse, so the test writes nothing): neither is read.
    const QString empty = folder.filePath(QStringLiteral("empty.otf"));
    const QString huge = folder.filePath(QStringLiteral("huge.ttf"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), huge));
    // Grown to 300 MiB from a real font whose own bytes stay in place at the start, so only the
    // size can be the reason for refusing it.
    ASSERT_TRUE(QFile(huge).resize(qint64(300) << 20));
    for (const QString& candidate : {path, empty, huge, folder.filePath(QStringLiteral("missing.ttc"))}) {
        SCOPED_TRACE(candidate.toStdString());
        const Font font = Font::file(candidate);
        EXPECT_EQ(font.url, candidate);
        EXPECT_EQ(font.fontFamily, QString());
        EXPECT_EQ(font.name, QString());
        EXPECT_EQ(font.id, 0);
    }
    const Font real = Font::file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    EXPECT_EQ(real.fontFamily, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(real.name, QStringLiteral("DejaVu Sans Bold"));
    EXPECT_FALSE(real.regular);
}

} // namespace
} // namespace orv
