#include "render/text_paragraph.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orv {
namespace {

ParagraphStyle dejaVu(int fontSize)
{
    ParagraphStyle style;
    style.family = QStringLiteral("DejaVu Sans");
    style.fontSize = fontSize;
    return style;
}

TEST(TextParagraphTest, EveryLineIsTheFontSizeTimesTheFactor)
{
    struct Case
    {
        const char* name;
        QString text;
        double heightFactor;
        int lines;
    };

    const Case cases[] = {
            {"empty text is one line", QString(), 1.3, 1},
            {"one short line", QStringLiteral("abc"), 1.3, 1},
            {"a newline starts a line", QStringLiteral("abc\ndef"), 1.3, 2},
            {"a trailing newline opens an empty line", QStringLiteral("abc\n"), 1.3, 2},
            {"long text wraps at words", QStringLiteral("hello world this is long text"), 1.3, 4},
            {"taller lines", QStringLiteral("abc\ndef"), 3.3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParagraphStyle style = dejaVu(20);
        style.heightFactor = c.heightFactor;
        const TextParagraph paragraph(c.text, style, 100);
        EXPECT_EQ(paragraph.lineCount(), c.lines);
        EXPECT_DOUBLE_EQ(paragraph.height(), c.lines * 20 * c.heightFactor);
    }
}

TEST(TextParagraphTest, ExtraLineHeightIsSharedByAscentAndDescent)
{
    ParagraphStyle style = dejaVu(20);
    const QFontMetricsF metrics(layoutFont(QStringLiteral("DejaVu Sans"), 20));
    const double share = metrics.ascent() / (metrics.ascent() + metrics.descent());
    for (const double factor : {1.3, 3.3}) {
        style.heightFactor = factor;
        const TextParagraph paragraph(QStringLiteral("Ag"), style, 100);
        EXPECT_NEAR(paragraph.alphabeticBaseline(), 20 * factor * share, 1e-9) << factor;
    }
}

TEST(TextParagraphTest, BreaksTheSameAtEveryScale)
{
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog again and again");
    const TextParagraph reference(text, dejaVu(20), 160, 1.0);
    for (const double pixelsPerDot : {0.3, 0.4724, 1.7}) {
        SCOPED_TRACE(pixelsPerDot);
        const TextParagraph scaled(text, dejaVu(20), 160 * pixelsPerDot, pixelsPerDot);
        EXPECT_EQ(scaled.lineCount(), reference.lineCount());
        EXPECT_NEAR(scaled.height(), reference.height() * pixelsPerDot, 1e-9);
        EXPECT_NEAR(scaled.longestLine(), reference.longestLine() * pixelsPerDot, 1e-6);
    }
}

TEST(TextParagraphTest, AlignmentPlacesLinesInTheWidth)
{
    struct Case
    {
        Qt::Alignment alignment;
        double left;
    };

    ParagraphStyle style = dejaVu(20);
    const double textWidth = TextParagraph(QStringLiteral("abc"), style, 200).longestLine();
    const Case cases[] = {
            {Qt::AlignLeft, 0},
            {Qt::AlignHCenter, (200 - textWidth) / 2},
            {Qt::AlignRight, 200 - textWidth},
    };
    for (const Case& c : cases) {
        style.alignment = c.alignment;
        EXPECT_NEAR(TextParagraph(QStringLiteral("abc"), style, 200).lineLeft(0), c.left, 0.5)
                << int(c.alignment);
    }
}

TEST(TextParagraphTest, LetterSpacingWidensTheLine)
{
    ParagraphStyle style = dejaVu(20);
    const double plain = TextParagraph(QStringLiteral("abcd"), style, 500).longestLine();
    style.letterSpacing = 3;
    EXPECT_NEAR(TextParagraph(QStringLiteral("abcd"), style, 500).longestLine(), plain + 4 * 3, 0.5);
}

TEST(TextParagraphTest, ReversedTextDrawsWhiteOnBlack)
{
    ParagraphStyle style = dejaVu(40);
    style.reversed = true;
    const TextParagraph paragraph(QStringLiteral("H"), style, 100);
    QImage image(100, 60, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    paragraph.draw(painter, QPointF(0, 0));
    painter.end();
    bool white = false;
    bool black = false;
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 50; ++y) {
            white = white || image.pixel(x, y) == qRgb(255, 255, 255);
            black = black || image.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
}

} // namespace
} // namespace orv
