/*
 * Pins down the feedback rules by calling them directly on literal inputs, with no window or
 * service involved. The text rules wrap a report in angle markers and take picture tags out of
 * messages; the thread rules work on reply records built by message(), where roleType 1 marks an
 * administrator and 0 the user. The case tables print their input on failure, so a broken row can
 * be told apart.
 */
#include "feedback/feedback_rules.h"

#include "base/time_utils.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace FeedbackRules;

TEST(FeedbackRulesTest, ReportContentKeepsTheTextBetweenMarkers)
{
    EXPECT_EQ(reportContent(QStringLiteral("abc")), QStringLiteral("<abc>"));
    EXPECT_EQ(reportContent(QStringLiteral(" a b ")), QStringLiteral("< a b >"));
}

TEST(FeedbackRulesTest, UserMessageLosesItsPictureTags)
{
    // The expected results fit cutting the input at each "<img" and dropping, in each piece, the
    // part up to "/>". So "a/>b" loses its "a" although no tag was opened, and an unfinished
    // "<img" leaves nothing.
    const struct
    {
        const char* input;
        const char* sent;
    } cases[] = {
            {"hello<img C:\\p.png/>world", "helloworld"},
            {"a/>b", "b"},
            {"<img", ""},
            {"   ", "   "},
            {"<imgC:\\a.png/><imgD:\\b.png/>end", "end"},
            {"plain text", "plain text"},
    };

    for (const auto& c : cases)
        EXPECT_EQ(stripPictureTags(QString::fromUtf8(c.input)), QString::fromUtf8(c.sent)) << c.input;
}

TEST(FeedbackRulesTest, CentreMessageSplitsIntoPathsAndText)
{
    // Unlike stripPictureTags, the piece before the first "<img" is kept whole. An unclosed tag
    // gives no path and loses just its marker: "open <img no end" keeps the space on either side,
    // hence two spaces in the result.
    const struct
    {
        const char* input;
        QStringList paths;
        const char* text;
    } cases[] = {
            {"<imgC:\\a.png/>", {QStringLiteral("C:\\a.png")}, ""},
            {"see<imgC:\\a.png/>this", {QStringLiteral("C:\\a.png")}, "seethis"},
            {"<img/a.png/><img/b.png/>", {QStringLiteral("/a.png"), QStringLiteral("/b.png")}, ""},
            // Text before the first tag is never a path, even with "/>" in it.
            {"x/>y<img/c.png/>", {QStringLiteral("/c.png")}, "x/>y"},
            {"open <img no end", {}, "open  no end"},
    };

    for (const auto& c : cases) {
        const SplitMessage split = splitPictureTags(QString::fromUtf8(c.input));
        EXPECT_EQ(split.paths, c.paths) << c.input;
        EXPECT_EQ(split.text, QString::fromUtf8(c.text)) << c.input;
    }
}

FeedbackReplyEntity message(int roleType, qint64 createTime = 0)
{
    FeedbackReplyEntity reply;
    reply.roleType = roleType;
    reply.createTime = createTime;
    return reply;
}

TEST(FeedbackRulesTest, NewestReplyCountAdministratorMessagesAreUnread)
{
    const std::vector<FeedbackReplyEntity> thread{message(0), message(1), message(1), message(0), message(1)};
    // Unread is counted back from the newest administrator message: with a count of 2, indexes 4
    // and 2 are unread, so index 1 alone is read. User messages stay false whatever the count.
    EXPECT_EQ(readStates(thread, 2), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(readStates(thread, 0), (std::vector<bool>{false, true, true, false, true}));
    EXPECT_EQ(readStates(thread, 9), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_TRUE(readStates({}, 3).empty());
}

TEST(FeedbackRulesTest, RetractOnlyOwnUnreadAnswersWithinFiveMinutes)
{
    const qint64 now = 10'000'000;

    const struct
    {
        int roleType;
        // Subtracted from now to get the creation time. The limit is exclusive: at 299'999 ms an
        // answer can still be retracted, at 300'000 ms it cannot.
        qint64 ageMs;
        bool read;
        bool offered;
    } cases[] = {
            {1, 4 * 60'000, false, true},
            {1, 6 * 60'000, false, false},
            {1, 300'000, false, false},
            {1, 299'999, false, true},
            {1, 4 * 60'000, true, false},
            {0, 4 * 60'000, false, false},
    };

    for (const auto& c : cases) {
        EXPECT_EQ(canRetract(message(c.roleType, now - c.ageMs), c.read, now), c.offered)
                << c.roleType << " " << c.ageMs << " " << c.read;
    }
}

TEST(FeedbackRulesTest, PictureKeysAreUniqueAndNeverHoldAFileName)
{
    // The clock is set in microseconds and the key carries milliseconds, so this value shows up as
    // 1700000000000. Both keys share that prefix, so what makes them differ has to follow the
    // underscore.
    const TimeUtils::ScopedClock clock(1'700'000'000'000'000);
    const QString first = pictureKey(QStringLiteral("fbReplay"));
    const QString second = pictureKey(QStringLiteral("fbReplay"));
    EXPECT_NE(first, second);
    for (const QString& key : {first, second}) {
        EXPECT_TRUE(key.startsWith(QStringLiteral("fbReplay1700000000000_"))) << key.toStdString();
        EXPECT_TRUE(key.endsWith(QStringLiteral(".png")));
        EXPECT_FALSE(key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')));
    }
}

TEST(FeedbackRulesTest, AppendNewSkipsReportsAlreadyListed)
{
    const auto report = [](qint64 id) {
        FeedbackEntity entity;
        entity.feedbackId = id;
        return entity;
    };
    std::vector<FeedbackEntity> list{report(1), report(2)};
    // Duplicates are dropped within the batch as well as against the list: of 2, 3, 3 one entry is
    // added, and the return value counts additions.
    EXPECT_EQ(appendNew(list, {report(2), report(3), report(3)}), 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].feedbackId, 3);
    EXPECT_EQ(appendNew(list, {report(1), report(2)}), 0);
    EXPECT_EQ(list.size(), 3u);
}

} // namespace
} // namespace orv
