/*
 * Checks how a message is cut into text and picture spans, and when a tag counts as opened.
 * Expected spans come from text() and picture(), which work out the lengths, so a row gives just
 * the content and the start offset. Together the spans of a non-empty row cover its input without
 * gaps.
 */
#include "feedback/feedback_image_span_builder.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Kind = FeedbackSpan::Kind;

FeedbackSpan text(const char* value, qsizetype position)
{
    const QString s = QString::fromUtf8(value);
    return FeedbackSpan{Kind::Text, s, position, s.size()};
}

// A picture span holds the bare path but its length covers the markers too: 4 for "<img" and 2 for
// "/>". With the 8 characters of C:\a.png that is 14, so a tag at 1 is followed by text at 15.
FeedbackSpan picture(const char* path, qsizetype position)
{
    const QString p = QString::fromUtf8(path);
    return FeedbackSpan{Kind::Picture, p, position, p.size() + 6};
}

TEST(FeedbackImageSpanBuilderTest, BuildsTextAndPictureSpans)
{
    // A tag without its end stays plain text, and a second "<img" before the end belongs to the
    // path. Empty input gives one default span, not an empty list.
    const struct
    {
        const char* input;
        std::vector<FeedbackSpan> spans;
    } cases[] = {
            {"", {FeedbackSpan{}}},
            {"abc", {text("abc", 0)}},
            {"x<imgC:\\a.png/>y", {text("x", 0), picture("C:\\a.png", 1), text("y", 15)}},
            {"<imgC:\\a.png", {text("<imgC:\\a.png", 0)}},
            {"<img/>", {picture("", 0)}},
            {"<img C:\\a.png/>", {picture(" C:\\a.png", 0)}},
            {"<img/a.png/><img/b.png/>", {picture("/a.png", 0), picture("/b.png", 12)}},
            {"ab<im", {text("ab<im", 0)}},
            {"a<img<img/x.png/>", {text("a", 0), picture("<img/x.png", 1)}},
            {"a/>b", {text("a/>b", 0)}},
    };

    for (const auto& c : cases)
        EXPECT_EQ(FeedbackImageSpanBuilder::build(QString::fromUtf8(c.input)), c.spans) << c.input;
}

TEST(FeedbackImageSpanBuilderTest, SpecialTextOpensOnlyAtTheTagStart)
{
    EXPECT_FALSE(FeedbackImageSpanBuilder::createSpecialText(QString(), 0));
    EXPECT_FALSE(FeedbackImageSpanBuilder::createSpecialText(QStringLiteral("<im"), 2));
    // The index is that of the marker's last character: 5 is the "g", so the tag starts at 5 - 4 +
    // 1 = 2.
    const auto opened = FeedbackImageSpanBuilder::createSpecialText(QStringLiteral("ab<img"), 5);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->start, 2);
    EXPECT_EQ(opened->startMarker, QStringLiteral("<img"));
    EXPECT_EQ(opened->endMarker, QStringLiteral("/>"));
}

} // namespace
} // namespace orv
