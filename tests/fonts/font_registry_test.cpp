/*
 * Checks how a family named in a text style becomes one the text engine can draw with, and that
 * layout really uses it. The first test and the width tests rest on the fonts installed on the
 * machine; those between build registries of their own, so that a missing file or a missing
 * default can be arranged. A name that leads to no usable font resolves to a default family, so a
 * caller gets a family to draw with and not a failure.
 */
#include "fonts/font_registry.h"

#include "base/font_util.h"
#include "render/template_utils_text.h"
#include "render/text_paragraph.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Installed by the set-up script; the packaged manifest names them.
const QString kDefaultEngineFamily = QStringLiteral("Noto Sans CJK SC");
const QString kSongEngineFamily = QStringLiteral("AR PL UMing CN");

// Lays the text out on one line: 10000 is far wider than the samples at size 40, so nothing wraps
// and the longest line is the whole text.
double lineWidth(const QString& family, const QString& text)
{
    ParagraphStyle style;
    style.family = family;
    style.fontSize = 40;
    return TextParagraph(text, style, 10000).longestLine();
}

// The default is reached in four ways: a known id with no font, an id that does not exist, an
// unknown family and an empty one. A family the system has passes through unchanged.
TEST(FontRegistryTest, ProgramFamiliesResolveThroughThePackagedManifest)
{
    struct Case
    {
        const char* name;
        QString family;
        QString engineFamily;
    };

    const Case cases[] = {
            {"default font", QStringLiteral("siyuan"), kDefaultEngineFamily},
            {"Song, from fonts-arphic-uming", QStringLiteral("Font#8"), kSongEngineFamily},
            {"Kai, from fonts-arphic-ukai", QStringLiteral("Font#9"), QStringLiteral("AR PL UKai CN")},
            {"OpenSans, from fonts-open-sans", QStringLiteral("Font#14"), QStringLiteral("Open Sans")},
            {"Li has no free font: the default", QStringLiteral("Font#10"), kDefaultEngineFamily},
            {"there is no id 16", QStringLiteral("Font#16"), kDefaultEngineFamily},
            {"a family the system has", QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Serif")},
            {"an unknown family", QStringLiteral("No Such Family 123"), kDefaultEngineFamily},
            {"empty", QString(), kDefaultEngineFamily},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveFontFamily(c.family), c.engineFamily);
    }
}

TEST(FontRegistryTest, ABuiltInWithoutItsFileIsDrawnWithTheDefault)
{
    FontRegistry registry;
    // Ids become program families, 0 as "siyuan" and 8 as "Font#8". The default is this registry's
    // own id 0, so the entry without a file resolves to DejaVu Sans and not to the Noto family of
    // the packaged manifest.
    registry.addBuiltIns({{0,
                           QStringLiteral("DejaVu Sans"),
                           {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}},
                          {8, QStringLiteral("AR PL UMing CN"), {QStringLiteral("/nonexistent/uming.ttc")}}});
    EXPECT_TRUE(registry.isRegistered(QStringLiteral("siyuan")));
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("Font#8")));
    EXPECT_EQ(registry.resolve(QStringLiteral("Font#8")), QStringLiteral("DejaVu Sans"));

    // With no id 0 to supply a default, the fixed fallback family takes its place.
    FontRegistry empty;
    EXPECT_EQ(empty.defaultFamily(), FontRegistry::fallbackFamily());
}

TEST(FontRegistryTest, AFileIsDrawnWithTheFamilyTheEngineGivesIt)
{
    // The program family is ours; the engine names the copy after its name table.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("serif-copy.ttf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"), copy));
    FontRegistry registry;
    EXPECT_FALSE(
            registry.registerFile(QStringLiteral("Ghost"), folder.filePath(QStringLiteral("missing.ttf"))));
    // The file exists, but there is no family to register it under.
    EXPECT_FALSE(registry.registerFile(QString(), copy));
    ASSERT_TRUE(registry.registerFile(QStringLiteral("Our Serif"), copy));
    EXPECT_TRUE(registry.isRegistered(QStringLiteral("Our Serif")));
    EXPECT_EQ(registry.resolve(QStringLiteral("Our Serif")), QStringLiteral("DejaVu Serif"));
}

TEST(FontRegistryTest, ManifestEntriesThatAreNotFontsAreLeftOut)
{
    // The entry with a string id and no files, the one without a file list and the bare number are
    // dropped singly, and the others keep their order. A family is not required, as entry 14
    // shows.
    const auto fonts = FontRegistry::parseManifest(R"([
        {"id": 8, "family": "A", "files": ["/a.ttf", "/b.ttf"]},
        {"id": "9", "files": []},
        {"id": 10},
        7,
        {"id": 14, "files": ["/c.ttf"]}
    ])");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].id, 8);
    EXPECT_EQ(fonts[0].files, QStringList({"/a.ttf", "/b.ttf"}));
    EXPECT_EQ(fonts[1].id, 14);
    EXPECT_TRUE(FontRegistry::parseManifest("not json").empty());
    EXPECT_TRUE(FontRegistry::parseManifest(R"({"id": 0})").empty());
}

TEST(FontRegistryTest, TextDrawsWithTheFontItsStyleNames)
{
    // Latin text, since its letter widths differ between fonts. Han characters usually fill the
    // same square in each and could not tell the fonts apart.
    const QString text = QStringLiteral("Hamburgefonstiv 0123");
    const double defaultWidth = lineWidth(QStringLiteral("siyuan"), text);
    // Same widths as the engine family itself: the style's font is the one laid out.
    EXPECT_DOUBLE_EQ(defaultWidth, lineWidth(kDefaultEngineFamily, text));
    EXPECT_DOUBLE_EQ(lineWidth(QStringLiteral("Font#8"), text), lineWidth(kSongEngineFamily, text));
    // A style that silently fell back to the default would differ by 0; more than 5 shows that
    // another font was laid out.
    EXPECT_GT(std::abs(lineWidth(QStringLiteral("Font#8"), text) - defaultWidth), 5);
    EXPECT_GT(std::abs(lineWidth(QStringLiteral("DejaVu Serif"), text) - defaultWidth), 5);
}

TEST(FontRegistryTest, MeasuredWidthIsTheDrawnWidthOfTheDefaultFont)
{
    // A new text element's box is measured before it is drawn in the default font.
    for (const QString& text : {QStringLiteral("双击输入内容"), QStringLiteral("DoubleClickInput")}) {
        SCOPED_TRACE(text.toStdString());
        // Both sides use size 40, and a difference of up to half a unit is tolerated.
        EXPECT_NEAR(
                TemplateUtils::calculateTextWidth(text, 40), lineWidth(QStringLiteral("siyuan"), text), 0.5);
    }
}

} // namespace
} // namespace orv
