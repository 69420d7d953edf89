/*
 * Checks path resolution, file naming, copying, cache measuring and picture recompression in the
 * file helpers against a real temporary folder. The fixture points the helpers' static root into
 * that folder, sets the resource address and pins the clock, so generated names can be predicted.
 * Table-driven tests pair inputs with expected results and label each with SCOPED_TRACE, while the
 * others build files on disk and look at what the helpers left there. Root and address are static
 * state, so SetUp sets them anew for each test.
 */
#include "store/file_utils.h"

#include "base/time_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a root
        // that was not made.
        ASSERT_TRUE(m_dir.isValid());
        // One level below the temporary folder, which leaves room for files beside the root that
        // count as outside it.
        m_root = m_dir.filePath(QStringLiteral("Documents"));
        FileUtils::setRoot(m_root);
        FileUtils::setResourceBaseAddress(QStringLiteral("https://res.example.com/"));
        EXPECT_EQ(FileUtils::init(), m_root);
    }

    [[nodiscard]] QString under(const QString& relative) const
    {
        return m_root + QLatin1Char('/') + relative;
    }

    // Makes the parent folders first, because QFile does not create them. A failed ASSERT returns
    // from this helper alone, and the calling test goes on.
    static void writeFile(const QString& path, qint64 bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QTemporaryDir m_dir;
    QString m_root;
    // In microseconds: 1700000000123000 / 1000 gives the 1700000000123 that appears in image
    // names.
    TimeUtils::ScopedClock m_clock{1700000000123000};
};

TEST_F(FileUtilsTest, InitMakesTheTemplatesFolder)
{
    // Nothing in the fixture creates this folder, so its presence shows that init() made it,
    // parents included.
    EXPECT_TRUE(QFileInfo(under(QStringLiteral("Velmora/tempaltes"))).isDir());
}

TEST_F(FileUtilsTest, GetFileResolvesStoredPathsAndRefusesEverythingOutside)
{
    // The link lies under the root but leads to a folder beside it, so comparing path prefixes
    // alone would accept what is reached through it. init() has already made the parent folder
    // that the link needs.
    QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere")));
    QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), under(QStringLiteral("Velmora/tempaltes/t9")));

    struct Case
    {
        const char* name;
        QString path;
        std::optional<QString> expected;
    };

    // The accepted files do not exist, so resolving a path does not need the file to be there.
    // "Velmora/../../etc/passwd" goes into Velmora, back to the root and then above it, and is
    // refused. "Private/notes.txt" stays below the root and is refused all the same, because it is
    // not under Velmora.
    const Case cases[] = {
            {"relative",
             QStringLiteral("Velmora/tempaltes/t1/image1.png"),
             under(QStringLiteral("Velmora/tempaltes/t1/image1.png"))},
            {"already absolute under root",
             under(QStringLiteral("Velmora/file/a.xlsx")),
             under(QStringLiteral("Velmora/file/a.xlsx"))},
            {"climbs out", QStringLiteral("Velmora/../../etc/passwd"), std::nullopt},
            {"absolute elsewhere", QStringLiteral("/etc/passwd"), std::nullopt},
            {"documents but not ours", QStringLiteral("Private/notes.txt"), std::nullopt},
            {"absolute climbing out", under(QStringLiteral("Velmora/tempaltes/../../../x")), std::nullopt},
            {"through a link leading out",
             QStringLiteral("Velmora/tempaltes/t9/v_9.vtemplate"),
             std::nullopt},
            {"empty", QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::getFile(c.path), c.expected);
    }
}

TEST_F(FileUtilsTest, NamesFollowTheirPatternsAndSetNamesCannotLeaveTheFolder)
{
    struct Case
    {
        const char* name;
        QString actual;
        QString expected;
    };

    // For "../../x" the separators become underscores (".._.._x"), then the leading dots do too
    // ("___.._x"); after the prefix "7_" that makes four underscores in a row. The inner dots
    // stay, since without separators they cannot climb. An apostrophe and a space are kept. The
    // image name adds its argument to the clock's milliseconds: 1700000000123 + 2 = 1700000000125.
    const Case cases[] = {
            {"local template file",
             FileUtils::createTemplateFileName(7, QStringLiteral("Box"), true),
             QStringLiteral("v_7Box.vtemplate")},
            {"upload copy",
             FileUtils::createTemplateFileName(7, QStringLiteral("Box"), false),
             QStringLiteral("7_Box.vtemplate")},
            {"separators",
             FileUtils::createTemplateFileName(7, QStringLiteral("a/b\\c"), false),
             QStringLiteral("7_a_b_c.vtemplate")},
            {"dot dot",
             FileUtils::createTemplateFileName(7, QStringLiteral("../../x"), false),
             QStringLiteral("7____.._x.vtemplate")},
            {"quotes and control",
             FileUtils::safeFileName(QStringLiteral("it's \"big\"\n")),
             QStringLiteral("it's _big__")},
            {"leading dots", FileUtils::safeFileName(QStringLiteral("..")), QStringLiteral("__")},
            {"image", FileUtils::createNewImageName(2), QStringLiteral("image1700000000125.png")},
            {"picture",
             FileUtils::createPicFileName(QStringLiteral("editLogo_5")),
             QStringLiteral("velmora_editLogo_5.png")},
            {"set folder", FileUtils::getTemplateSetDirPath(42), QStringLiteral("Velmora/tempaltes/t42")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    // Names are cut to 100 characters, here from 300.
    EXPECT_EQ(FileUtils::safeFileName(QString(300, QLatin1Char('n'))).size(), 100);
}

TEST_F(FileUtilsTest, MaterialNamesDropTheBaseAddressAndStayInTheMaterialsFolder)
{
    struct Case
    {
        const char* name;
        QString address;
        std::optional<QString> expected;
    };

    // The base address is replaced by "material" with no slash between, so "clip/cat.png" becomes
    // "materialclip/cat.png". An empty address is accepted and gives an empty name, which differs
    // from the nullopt of a refusal.
    const Case cases[] = {
            {"base replaced",
             QStringLiteral("https://res.example.com/clip/cat.png"),
             QStringLiteral("materialclip/cat.png")},
            {"empty", QString(), QString()},
            {"climbing", QStringLiteral("https://res.example.com/../../.ssh/id"), std::nullopt},
            {"backslash", QStringLiteral("https://res.example.com/a\\..\\b"), std::nullopt},
            {"absolute", QStringLiteral("/etc/passwd"), std::nullopt},
            {"control", QStringLiteral("https://res.example.com/a\rb"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::createMaterialFileName(c.address), c.expected);
    }
}

TEST_F(FileUtilsTest, FreeNameCountsUpFromTheFirstBase)
{
    const QString folder = under(QStringLiteral("Velmora/file"));
    // A name not yet taken comes back unchanged. The call makes no file, so asking does not
    // reserve the name.
    EXPECT_EQ(FileUtils::getFilePath(folder + QStringLiteral("/data.xlsx")),
              folder + QStringLiteral("/data.xlsx"));
    writeFile(folder + QStringLiteral("/data.xlsx"), 1);
    writeFile(folder + QStringLiteral("/data-1.xlsx"), 1);
    // data.xlsx and data-1.xlsx are taken, so the count goes on to 2, placed before the extension.
    // README below has no extension and gets the number at its end.
    EXPECT_EQ(FileUtils::getFilePath(folder + QStringLiteral("/data.xlsx")),
              folder + QStringLiteral("/data-2.xlsx"));
    writeFile(folder + QStringLiteral("/README"), 1);
    EXPECT_EQ(FileUtils::getFilePath(folder + QStringLiteral("/README")),
              folder + QStringLiteral("/README-1"));

    const QString source = m_dir.filePath(QStringLiteral("data.xlsx"));
    writeFile(source, 10);
    // data-2.xlsx is still free, because the earlier call returned that name without creating it.
    EXPECT_EQ(FileUtils::copyScanFile(source, QStringLiteral("data.xlsx")),
              folder + QStringLiteral("/data-2.xlsx"));
    // Each of the two dots and the slash becomes an underscore, which keeps the copy inside the
    // folder.
    EXPECT_EQ(FileUtils::copyScanFile(source, QStringLiteral("../data.xlsx")),
              folder + QStringLiteral("/___data.xlsx"));
    EXPECT_FALSE(FileUtils::copyScanFile(m_dir.filePath(QStringLiteral("missing.xlsx")),
                                         QStringLiteral("m.xlsx")));
}

TEST_F(FileUtilsTest, CacheSizeTexts)
{
    struct Case
    {
        const char* name;
        qint64 bytes;
        const char* expected;
    };

    // 300 * 1024 = 307200 bytes, divided by 1048576, is 0.29M. The step to G needs more than 1024
    // M, so exactly 1073741824 bytes still reads 1024.00M. No unit follows G, so 2 TiB reads
    // 2048.00G.
    const Case cases[] = {
            {"one megabyte", 1048576, "1.00M"},
            {"never below megabytes", 300 * 1024, "0.29M"},
            {"two gigabytes", 2147483648LL, "2.00G"},
            {"exactly 1024 M stays M", 1073741824LL, "1024.00M"},
            {"beyond the last unit", 2LL * 1024 * 1024 * 1024 * 1024, "2048.00G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::formatCacheSize(c.bytes), QLatin1String(c.expected));
    }
}

TEST_F(FileUtilsTest, MaterialsCacheIsMeasuredAndCleaned)
{
    // With nothing cached the text has a space before the M, which measured sizes such as "1.00M"
    // do not have.
    EXPECT_EQ(FileUtils::getCacheSize(), QStringLiteral("0.00 M"));
    writeFile(under(QStringLiteral("Velmora/materials/a.png")), 524288);
    writeFile(under(QStringLiteral("Velmora/materials/clip/b.png")), 524288);
    const QString outside = m_dir.filePath(QStringLiteral("keep.png"));
    writeFile(outside, 4096);
    // Cleaning has to remove this link without following it to the file outside.
    QFile::link(outside, under(QStringLiteral("Velmora/materials/link.png")));
    // Two files of 524288 bytes, one of them in a subfolder, add up to 1048576 bytes.
    EXPECT_EQ(FileUtils::getCacheSize(), QStringLiteral("1.00M"));
    EXPECT_EQ(FileUtils::cacheSize(), QStringLiteral("1.00M"));

    FileUtils::cleanCache();
    EXPECT_FALSE(QFileInfo::exists(under(QStringLiteral("Velmora/materials"))));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(FileUtils::getCacheSize(), QStringLiteral("0.00 M"));
    // Runs with the folder already gone, a case the call has to accept.
    FileUtils::cleanCache();
}

TEST_F(FileUtilsTest, SetFolderIsCreatedFilledAndDeleted)
{
    EXPECT_EQ(FileUtils::createTemplateSetDir(5), QStringLiteral("Velmora/tempaltes/t5"));
    const QString picture = m_dir.filePath(QStringLiteral("p.png"));
    writeFile(picture, 64);
    const auto copied = FileUtils::copyImage2TemplateFolder(5, picture);
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, QStringLiteral("Velmora/tempaltes/t5/image1700000000123.png"));
    EXPECT_TRUE(QFileInfo::exists(under(*copied)));
    // A second copy within the same millisecond takes the next free name instead of failing.
    const auto again = FileUtils::copyImage2TemplateFolder(5, picture);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, QStringLiteral("Velmora/tempaltes/t5/image1700000000124.png"));
    EXPECT_TRUE(QFileInfo::exists(under(*copied)));
    EXPECT_FALSE(FileUtils::copyImage2TemplateFolder(5, m_dir.filePath(QStringLiteral("none.png"))));
    EXPECT_FALSE(FileUtils::copyLogoTemplateFolder(5, QStringLiteral("/etc/hostname")));

    // A nested file makes the deletion recursive; removing an empty folder would not be enough.
    writeFile(under(QStringLiteral("Velmora/tempaltes/t5/sub/deep.png")), 8);
    FileUtils::deleteTemplateDirectory(5);
    EXPECT_FALSE(QFileInfo::exists(under(QStringLiteral("Velmora/tempaltes/t5"))));
    FileUtils::deleteTemplateDirectory(5);
}

TEST_F(FileUtilsTest, LargePicturesAreRecompressedBeforeTheCopy)
{
    // The quality is the limit as a percentage of the size, rounded down: 512000 * 100 / 2048000 =
    // 25, and one byte over the limit gives 99.
    EXPECT_EQ(FileUtils::compressQuality(2048000, 512000), 25);
    EXPECT_EQ(FileUtils::compressQuality(512001, 512000), 99);
    // A picture hundreds of times too large still keeps a usable quality.
    EXPECT_EQ(FileUtils::compressQuality(512000LL * 1000, 512000), FileUtils::kMinCompressQuality);

    // Noise compresses badly as PNG and well as JPEG; flat colour the other way round.
    QImage noisy(600, 600, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run. The unsigned arithmetic wraps at 32 bits
    // by definition, and the shift drops the low bits, which vary least in such a generator.
    quint32 seed = 12345;
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, seed >> 8);
        }
    }
    QImage flat(600, 600, QImage::Format_RGB32);
    flat.fill(Qt::white);
    const QString noisySource = m_dir.filePath(QStringLiteral("noisy.png"));
    const QString flatSource = m_dir.filePath(QStringLiteral("flat.png"));
    ASSERT_TRUE(noisy.save(noisySource));
    ASSERT_TRUE(flat.save(flatSource));
    const qint64 noisySize = QFileInfo(noisySource).size();
    const qint64 flatSize = QFileInfo(flatSource).size();

    // With compression off the limit of 1000 bytes has no effect, and the copy has the size of the
    // source.
    const auto plain = FileUtils::copyImageTemplateFolder(3, noisySource, false, 1000);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(QFileInfo(under(*plain)).size(), noisySize);

    // A new millisecond keeps a time-based name apart from that of the previous copy.
    m_clock.advanceMillis(1);
    const auto small = FileUtils::copyImageTemplateFolder(3, noisySource, true, noisySize / 4);
    ASSERT_TRUE(small.ok());
    EXPECT_LT(QFileInfo(under(*small)).size(), noisySize);
    // Recompression may lower the quality but not the pixel dimensions.
    EXPECT_EQ(QImage(under(*small)).size(), noisy.size());

    m_clock.advanceMillis(1);
    // The limit is half the file's size, yet the original is kept: for flat colour the JPEG would
    // be no gain over the PNG.
    const auto kept = FileUtils::copyImageTemplateFolder(3, flatSource, true, flatSize / 2);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(QFileInfo(under(*kept)).size(), flatSize);

    const auto missing = FileUtils::copyImageTemplateFolder(3, m_dir.filePath(QStringLiteral("no.png")));
    EXPECT_FALSE(missing.ok());
}

} // namespace
} // namespace orv
