/*
 * Checks text layout from the paragraph up to the element's box. ElText and ElTextPainter turn a
 * style and a width into a paragraph, and ElWidget uses that paragraph to size the frame and
 * stores it in the style for painting. Lengths scale with the last argument, the pixels per
 * millimetre, where 8 means one pixel per dot. Expected sizes are computed from the rules or from
 * the paragraph itself, so few font metrics are written down as numbers.
 */
#include "render/el_text.h"

#include "base/time_utils.h"
#include "model/el_data.h"
#include "model/el_date_style.h"
#include "model/el_text_style.h"
#include "render/el_text_painter.h"
#include "render/el_widget.h"
#include "render/render_text_measurer.h"
#include "render/text_paragraph.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

ElTextStyle dejaVuStyle()
{
    ElTextStyle style;
    style.fontFamily = QStringLiteral("DejaVu Sans");
    return style;
}

// The size 20.9 is cut to 20, and 20 × 1.3 gives 26; at half scale that is 13. Line spacing 10
// adds 10 ÷ 5 to the factor, so 20 × 3.3 gives 66.
TEST(ElTextTest, ParagraphHeightFollowsLineSpacing)
{
    struct Case
    {
        const char* name;
        double fontSize;
        double lineSpacing;
        double mm1;
        double lineHeight;
    };

    // Line height = whole dots of the font size × (1.3 + lineSpacing ÷ 5), at mm1 ÷ 8 pixels per dot.
    const Case cases[] = {
            {"default", 20, 0, 8, 26},
            {"font size cut to whole dots", 20.9, 0, 8, 26},
            {"half scale", 20, 0, 4, 13},
            {"line spacing 10", 20, 10, 8, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElTextStyle style = dejaVuStyle();
        style.fontSize = c.fontSize;
        style.lineSpacing = c.lineSpacing;
        const double height =
                ElText::calculateParagraphHeight(1000, QStringLiteral("one\ntwo"), style, c.mm1);
        ASSERT_TRUE(style.paragraph.value) << "the paragraph is kept for the painter";
        const TextParagraph& paragraph = *style.paragraph.value;
        // Two lines, since the text has one line break and a width of 1000 leaves no need to wrap.
        EXPECT_DOUBLE_EQ(paragraph.height(), 2 * c.lineHeight);
        // With line spacing the room above the first line's glyphs is not counted.
        const double shift = c.lineSpacing > 0 ? paragraph.alphabeticBaseline() - 20 * c.mm1 / 8 : 0;
        // With spacing 10 the paragraph is 132 high, but the reported height is less by the
        // distance from its top to one font size above the first baseline.
        EXPECT_DOUBLE_EQ(height, 2 * c.lineHeight - shift);
        if (c.lineSpacing > 0) {
            EXPECT_GT(shift, 0);
        }
    }
}

TEST(ElTextTest, ItalicTextIsLaidOutOneMillimetreNarrower)
{
    ElTextStyle style = dejaVuStyle();
    EXPECT_DOUBLE_EQ(ElTextPainter::createParagraph(36, QStringLiteral("a"), style, 8)->width(), 36);
    style.italic = true;
    // One millimetre is as many pixels as the last argument says: 36 - 8 = 28 here, and 36 - 4 =
    // 32 below.
    EXPECT_DOUBLE_EQ(ElTextPainter::createParagraph(36, QStringLiteral("a"), style, 8)->width(), 28);
    EXPECT_DOUBLE_EQ(ElTextPainter::createParagraph(36, QStringLiteral("a"), style, 4)->width(), 32);
}

TEST(ElTextTest, TextDrawsWithTheFontOfItsStyle)
{
    struct Case
    {
        const char* name;
        std::optional<int> fontId;
        std::optional<QString> fontFamily;
        QString engineFamily;
    };

    // The engine families of the built-in fonts come from the packaged manifest.
    const Case cases[] = {
            {"the default font", 0, std::nullopt, QStringLiteral("Noto Sans CJK SC")},
            {"built-in Song", 8, std::nullopt, QStringLiteral("AR PL UMing CN")},
            {"a system family", 0, QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Serif")},
    };
    // Each style is measured against the same text set directly in the expected engine family. The
    // widths must also differ from one another by more than 2, otherwise a common fallback font
    // would satisfy every row.
    const QString text = QStringLiteral("Hamburgefonstiv 0123");
    QList<double> widths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElTextStyle style;
        style.fontId = c.fontId;
        style.fontFamily = c.fontFamily;
        const double width = ElTextPainter::createParagraph(4000, text, style, 8)->longestLine();
        style.fontId = 0;
        style.fontFamily = c.engineFamily;
        EXPECT_DOUBLE_EQ(width, ElTextPainter::createParagraph(4000, text, style, 8)->longestLine());
        for (const double other : std::as_const(widths))
            EXPECT_GT(std::abs(width - other), 2);
        widths.append(width);
    }
}

// Sizing elements goes through the installed TextMeasurer, which is process-wide, so it is set for
// each test and removed afterwards.
class ElWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { RenderTextMeasurer::install(); }

    void TearDown() override { TextMeasurer::install(nullptr); }
};

TEST_F(ElWidgetTest, TextBoxFollowsItsText)
{
    const ElDataPtr text = ElData::text(0, 0, {Content(QStringLiteral("one two three four five six"))});
    text->styleAs<ElTextStyle>()->fontFamily = QStringLiteral("DejaVu Sans");
    text->frame->size = QSizeF(100, 10);
    ElWidget::setElTextWidgetSize(*text, 8);
    const auto& paragraph = *text->styleAs<ElTextStyle>()->paragraph.value;
    // Laid out 4 dots narrower than the box, which grows to the text plus 4 dots.
    EXPECT_DOUBLE_EQ(paragraph.width(), 96);
    EXPECT_GT(paragraph.lineCount(), 1);
    EXPECT_DOUBLE_EQ(text->frame->height(), paragraph.height() + 4);
    EXPECT_EQ(text->frame->width(), 100);

    // Turned by 270 degrees, the text runs along the frame's height: 200 - 4 = 196 is the layout
    // width, the height stays, and the frame's width follows the paragraph's height. The paragraph
    // is fetched again below because this call lays the text out anew.
    text->style->rotation = 270;
    text->frame->size = QSizeF(10, 200);
    ElWidget::setElTextWidgetSize(*text, 8);
    EXPECT_DOUBLE_EQ(text->styleAs<ElTextStyle>()->paragraph.value->width(), 196);
    EXPECT_EQ(text->frame->height(), 200);
    EXPECT_DOUBLE_EQ(text->frame->width(), text->styleAs<ElTextStyle>()->paragraph.value->height() + 4);

    const ElDataPtr shape = ElData::shape(0, 0);
    ElWidget::setElTextWidgetSize(*shape, 8);
    EXPECT_EQ(shape->frame->size, QSizeF(50, 50));
}

TEST_F(ElWidgetTest, ADateFollowingTheClockShowsNow)
{
    // The clock takes microseconds. It starts at 2023-11-14 22:13:20 UTC, and 61 seconds later it
    // reads 22:14:21.
    TimeUtils::ScopedClock clock(1700000000000LL * 1000);
    const ElDataPtr date = ElData::date(0, 0);
    clock.advanceMillis(61000);
    ElWidget::refreshDate(*date, 8);
    EXPECT_EQ(date->content->current->content, QStringLiteral("2023-11-14 22:14:21"));
    // Refreshing replaces the one content entry instead of adding another.
    EXPECT_EQ(date->content->contents.size(), 1u);
    EXPECT_TRUE(date->styleAs<ElDateStyle>()->paragraph.value);
    EXPECT_DOUBLE_EQ(date->frame->height(), date->styleAs<ElDateStyle>()->paragraph.value->height() + 4);

    // Type 1 stops following the clock, so the text keeps 22:14:21 although another minute has
    // passed.
    date->styleAs<ElDateStyle>()->timeType = 1;
    clock.advanceMillis(60000);
    ElWidget::refreshDate(*date, 8);
    EXPECT_EQ(date->content->current->content, QStringLiteral("2023-11-14 22:14:21")) << "a fixed date stays";
}

} // namespace
} // namespace orv
