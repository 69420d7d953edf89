/*
 * Checks how the application's font list is put together: built-in fonts first, then those found
 * by a background scan, with families already listed left out. The scan reports through
 * fontsChanged, so its result is read after that signal. Lookups by family go through the
 * application-wide AppFonts instance.
 */
#include "fonts/app_fonts.h"

#include "fonts/font_prefs_fixture.h"
#include "fonts/font_registry.h"
#include "store/sp_utils.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orv {
namespace {

class AppFontsTest : public test::FontPrefsFixture
{};

TEST_F(AppFontsTest, BuiltInFontsFirstThenTheScannedFontsOnceTheScanEnds)
{
    const QString folder = m_root.filePath(QStringLiteral("fonts"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Copying one known font into an empty folder makes the scan result exact: one file, one new
    // entry. The copy fails, and the test stops, on a machine without this font.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
                            folder + QStringLiteral("/DejaVuSerif.ttf")));
    FontRegistry registry;
    AppFonts fonts(registry);
    fonts.getFontsList();
    EXPECT_EQ(fonts.fonts(), FontUtil::builtInFonts());

    QSignalSpy changed(&fonts, &AppFonts::fontsChanged);
    fonts.loadSystemFonts({folder});
    // The list does not wait for the scan.
    EXPECT_EQ(fonts.fonts().size(), 13);
    // QTRY keeps the event loop running while it waits, so the signal can arrive.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    ASSERT_EQ(fonts.fonts().size(), 14);
    EXPECT_EQ(fonts.fonts().last().fontFamily, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fonts.fonts().last().name, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(registry.isRegistered(QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(SpUtils::getSystemFontList().value_or(QString()).contains(QStringLiteral("DejaVuSerif.ttf")));

    // Once per run: a second call starts nothing.
    fonts.loadSystemFonts({folder});
    EXPECT_FALSE(fonts.isScanning());
}

TEST_F(AppFontsTest, ASystemFontOfAListedFamilyIsNotListedTwice)
{
    Font song;
    song.name = QStringLiteral("Fake Song");
    song.fontFamily = QStringLiteral("Font#8");
    // This list is shared, so it is filled before getFontsList() merges it. Font#8 is already the
    // family of the built-in entry at index 1, which keeps its own name, and the total stays at
    // 13.
    FontUtil::systemFonts() = {song};
    FontRegistry registry;
    AppFonts fonts(registry);
    fonts.getFontsList();
    EXPECT_EQ(fonts.fonts().size(), 13);
    EXPECT_EQ(fonts.fonts().at(1).name, QStringLiteral("宋体"));
}

TEST_F(AppFontsTest, FindLoadedFontLooksInTheApplicationList)
{
    // The shared instance is filled here, not a local AppFonts, because findLoadedFont() takes no
    // list and searches that one.
    AppFonts::instance().getFontsList();
    const auto kai = FontUtil::findLoadedFont(QStringLiteral("Font#9"));
    ASSERT_TRUE(kai.has_value());
    EXPECT_EQ(kai->name, QStringLiteral("楷体"));
    EXPECT_EQ(FontUtil::findLoadedFont(QStringLiteral("Font#16")), std::nullopt);
}

} // namespace
} // namespace orv
