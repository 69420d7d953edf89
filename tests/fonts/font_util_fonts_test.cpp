/*
 * Checks the life of the system font list: folders are scanned for font files, the fonts found are
 * registered, and those that loaded are saved as a cache for the next scan. The scan takes that
 * cache as an argument, keyed by file path, and uses a cached record instead of the file's own
 * bytes, though the file must still be there. The list and the stored preferences outlive a single
 * test, so the scan tests run on a fixture that resets them before and after. Each test that
 * registers fonts brings its own registry.
 */
#include "fonts/font_util_fonts.h"

#include "fonts/font_prefs_fixture.h"
#include "fonts/font_registry.h"
#include "store/sp_utils.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Ends in a slash, since file names are appended to it directly.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// A set, for checks where the order of the scan does not matter; names() keeps the order for the
// test of sorting.
QSet<QString> families(const QList<Font>& fonts)
{
    QSet<QString> result;
    for (const Font& font : fonts)
        result.insert(font.fontFamily);
    return result;
}

QStringList names(const QList<Font>& fonts)
{
    QStringList result;
    for (const Font& font : fonts)
        result.append(font.name);
    return result;
}

// Builds font trees below the fixture's temporary folder, to which the destination paths are
// relative. The helpers create the parent folders first, because QFile's copy, link and open do
// not. A failed assertion in a helper ends only the helper; the test records the failure and goes
// on.
class FontScanTest : public test::FontPrefsFixture
{
protected:
    QString path(const QString& relative) const { return m_root.filePath(relative); }

    void copy(const QString& from, const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        // QFile::copy does not overwrite, so a second copy to the same place fails here.
        ASSERT_TRUE(QFile::copy(from, path(relative))) << relative.toStdString();
    }

    // The target comes first and need not exist, which lets a test make a link that points to
    // itself.
    void link(const QString& target, const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        // Opening for writing empties an existing file, and the bytes are flushed when the object
        // is destroyed on return.
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// DejaVu Sans Mono is the marker: its files lie only where the scan must not look, so that family
// in the result would give away a broken rule. The collection is reached through a link, so links
// to files are followed, while the link from fonts/dejavu/again back to fonts must not keep the
// scan going round.
TEST_F(FontScanTest, FindsFontFilesAndNothingElse)
{
    copy(kDejaVu + "DejaVuSans.ttf", "fonts/dejavu/DejaVuSans.ttf");
    link(QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc"), "fonts/arphic/uming.ttc");
    // A loop of links, a file that only looks like a font, other files.
    link(path("fonts"), "fonts/dejavu/again");
    write("fonts/broken.ttf", "not a font");
    write("fonts/readme.txt", "text");
    // Not scanned: upper-case extensions, and a folder whose own name holds a dot.
    copy(kDejaVu + "DejaVuSansMono.ttf", "fonts/MONO.TTF");
    copy(kDejaVu + "DejaVuSansMono-Bold.ttf", "fonts/v1.2/DejaVuSansMono-Bold.ttf");
    // Nor a folder nested deeper than font folders ever are, nor a link to itself.
    copy(kDejaVu + "DejaVuSansMono.ttf", "fonts/d1/d2/d3/d4/d5/d6/d7/d8/d9/DejaVuSansMono.ttf");
    link(path("fonts/self"), "fonts/self");
    // A folder of the list that lies below a dotted folder is scanned, as ~/.local/share/fonts is.
    copy(kDejaVu + "DejaVuSerif.ttf", ".local/share/fonts/DejaVuSerif.ttf");

    // The folder "none" does not exist; it adds nothing and does not stop the others from being
    // scanned.
    const QList<Font> found =
            FontUtil::scanSystemFonts({}, {path("fonts"), path(".local/share/fonts"), path("none")});
    EXPECT_EQ(families(found), QSet<QString>({"DejaVu Sans", "DejaVu Serif", "AR PL UMing CN"}));
    for (const Font& font : found) {
        EXPECT_EQ(font.id, 0);
        EXPECT_TRUE(QFileInfo(font.url).isFile()) << font.url.toStdString();
    }
}

// Both files carry the family DejaVu Sans, and the list holds one font for it. A bold face met
// first must give way to the regular one, and a regular face met first must not be replaced by the
// bold.
TEST_F(FontScanTest, AFamilyKeepsItsRegularFileWhicheverComesFirst)
{
    struct Case
    {
        const char* name;
        const char* regular;
        const char* bold;
    };

    const Case cases[] = {
            {"regular listed first", "a/DejaVuSans.ttf", "b/DejaVuSans-Bold.ttf"},
            {"bold listed first", "b/DejaVuSans.ttf", "a/DejaVuSans-Bold.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each round, or the files of the first would still be there in the
        // second.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath("a");
        QDir(folder.path()).mkpath("b");
        ASSERT_TRUE(QFile::copy(kDejaVu + "DejaVuSans.ttf", folder.filePath(c.regular)));
        ASSERT_TRUE(QFile::copy(kDejaVu + "DejaVuSans-Bold.ttf", folder.filePath(c.bold)));
        const QList<Font> found = FontUtil::scanSystemFonts({}, {folder.path()});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().url, folder.filePath(c.regular));
        EXPECT_EQ(found.first().name, QStringLiteral("DejaVu Sans"));
    }
}

TEST_F(FontScanTest, ChineseNamesComeFirstFromTheCache)
{
    // The files are empty: every font below can only come from the cache.
    QHash<QString, Font> cache;
    const QStringList cachedNames = {"Arial", "宋体", "bodoni", "黑体", "A Zeta", "Bold Font"};
    for (int i = 0; i < cachedNames.size(); ++i) {
        const QString relative = QStringLiteral("fonts/f%1.ttf").arg(i);
        write(relative, QByteArray());
        Font font;
        font.url = path(relative);
        font.name = cachedNames[i];
        // The families differ because the scan keeps one font for a family and would otherwise
        // merge these.
        font.fontFamily = cachedNames[i] + QStringLiteral(" family");
        cache.insert(font.url, font);
    }
    const QList<Font> found = FontUtil::scanSystemFonts(cache, {path("fonts")});
    // Chinese names in descending order of their key, then the others in ascending order of the name in
    // lower case without blanks ("azeta" after "arial", "bodoni" before "boldfont").
    EXPECT_EQ(names(found), QStringList({"黑体", "宋体", "Arial", "A Zeta", "bodoni", "Bold Font"}));
    // The cache only spares the parsing: its records are not listed for files that the scan does
    // not meet.
    EXPECT_TRUE(FontUtil::scanSystemFonts(cache, {path("nothing here")}).isEmpty());
}

// Four fonts are offered and two stay: one has no file, and another has a family that the registry
// already holds. Only those that stay reach systemFonts() and the cache.
TEST_F(FontScanTest, RegistrationKeepsWhatLoadedAndSecondStartReadsTheCache)
{
    copy(kDejaVu + "DejaVuSans.ttf", "fonts/DejaVuSans.ttf");
    copy(kDejaVu + "DejaVuSerif.ttf", "fonts/DejaVuSerif.ttf");
    QList<Font> found = FontUtil::scanSystemFonts(FontUtil::readSystemFontsCache(), {path("fonts")});
    ASSERT_EQ(found.size(), 2);
    Font gone;
    gone.url = path("fonts/gone.ttf");
    gone.name = QStringLiteral("Gone");
    gone.fontFamily = QStringLiteral("Gone");
    found.append(gone);
    Font twice = found.first();
    // A file that does load, so the family already taken is the only reason to leave this font
    // out.
    twice.url = path("fonts/DejaVuSerif.ttf");
    twice.fontFamily = QStringLiteral("Already There");

    FontRegistry registry;
    // Must come before loadAllSystemFonts, which has to find this family taken.
    ASSERT_TRUE(registry.registerFile(QStringLiteral("Already There"), path("fonts/DejaVuSans.ttf")));
    found.append(twice);
    FontUtil::loadAllSystemFonts(found, registry);
    EXPECT_EQ(families(FontUtil::systemFonts()), QSet<QString>({"DejaVu Sans", "DejaVu Serif"}));
    EXPECT_TRUE(FontUtil::isFontLoaded(QStringLiteral("DejaVu Serif"), registry));
    EXPECT_EQ(registry.resolve(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));

    // The next start finds the fonts through the cache, even when the files could no longer be read.
    const QHash<QString, Font> cache = FontUtil::readSystemFontsCache();
    EXPECT_EQ(QSet<QString>(cache.keyBegin(), cache.keyEnd()),
              QSet<QString>({path("fonts/DejaVuSans.ttf"), path("fonts/DejaVuSerif.ttf")}));
    for (const QString& file :
         {QStringLiteral("fonts/DejaVuSans.ttf"), QStringLiteral("fonts/DejaVuSerif.ttf")}) {
        // The paths must exist again for the scan to meet them, but the new bytes are no font, so
        // both families can come only from the cache.
        QFile::remove(path(file));
        write(file, "overwritten");
    }
    EXPECT_EQ(families(FontUtil::scanSystemFonts(cache, {path("fonts")})),
              QSet<QString>({"DejaVu Sans", "DejaVu Serif"}));
}

// The result has three states: empty for the call that registers the font, true when its family is
// already loaded, and false when the file cannot be loaded. The second call repeats the first on
// the same registry to reach the middle one.
TEST_F(FontScanTest, LoadFontResults)
{
    FontRegistry registry;
    Font font;
    font.url = kDejaVu + "DejaVuSerif.ttf";
    font.fontFamily = QStringLiteral("DejaVu Serif");
    EXPECT_FALSE(FontUtil::isFontLoaded(font.fontFamily, registry));
    EXPECT_EQ(FontUtil::loadFont(font, registry), std::nullopt);
    EXPECT_EQ(FontUtil::loadFont(font, registry), std::optional<bool>(true));
    font.url = path("missing.ttf");
    font.fontFamily = QStringLiteral("Missing");
    EXPECT_EQ(FontUtil::loadFont(font, registry), std::optional<bool>(false));
}

TEST_F(FontScanTest, CacheKeepsOnlyFontRecords)
{
    struct Case
    {
        const char* name;
        const char* stored;
        QStringList urls;
    };

    // The second text is a proper record but not in a list, so it gives nothing. In the third only
    // the first and last entries have an integer id: one lacks it, one holds it as a string and
    // one is a bare number. Good entries after a bad one are still read.
    const Case cases[] = {
            {"not JSON", "[{", {}},
            {"not a list", R"({"id": 0, "url": "/a.ttf"})", {}},
            {"records without an integer id are left out",
             R"([{"id": 0, "url": "/a.ttf"}, {"url": "/b.ttf"}, {"id": "0", "url": "/c.ttf"}, 5, {"id": 0, "url": "/d.ttf"}])",
             {"/a.ttf", "/d.ttf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through the stored preferences, and each round replaces the text of the one before.
        SpUtils::saveSystemFontList(QString::fromUtf8(c.stored));
        const QHash<QString, Font> cache = FontUtil::readSystemFontsCache();
        // The cache is keyed by url, so its keys alone show which records were kept.
        EXPECT_EQ(QSet<QString>(cache.keyBegin(), cache.keyEnd()),
                  QSet<QString>(c.urls.begin(), c.urls.end()));
    }
}

TEST(FontUtilFontsTest, BuiltInFontsInListOrder)
{
    const QList<Font>& fonts = FontUtil::builtInFonts();
    QList<int> ids;
    for (const Font& font : fonts) {
        ids.append(font.id);
        EXPECT_EQ(font.fontFamily,
                  font.id == 0 ? QStringLiteral("siyuan") : QStringLiteral("Font#%1").arg(font.id));
    }
    // Ids 1 to 7 and 16 are absent, so a position in the list is not an id: index 7 holds id 14,
    // the font whose name is checked last.
    EXPECT_EQ(ids, QList<int>({0, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20}));
    EXPECT_EQ(FontUtil::defaultFont().name, QStringLiteral("思源黑体"));
    EXPECT_EQ(fonts.at(7).name, QStringLiteral("OpenSans"));
}

} // namespace
} // namespace orv
