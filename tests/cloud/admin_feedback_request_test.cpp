/*
 * Checks the feedback records as JSON and the feedback calls against a fake service. The request
 * tests go through `expectRequest`, which waits for the call, compares method and path, and
 * empties the request log for the next step. A flag kept both in the preferences and in
 * `CloudSession` decides whether the unread count is asked for at all; listing an empty history
 * clears it and sending feedback sets it. The fixture therefore sets up preferences, a secret
 * store and a signed-in user for each test.
 */
#include "cloud/admin_feedback_request.h"

#include "cloud/feedback_utils.h"
#include "cloud_fixture.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

TEST(FeedbackRecordsTest, ReadDefaultsAndWriteInOrder)
{
    const auto feedback = FeedbackEntity::fromJson(Json::parse(R"({"feedbackId":4,"content":"<hi>"})"));
    ASSERT_TRUE(feedback);
    // Absent fields are still written: lists as [], counters as 0 and the rest as null. The dump
    // is compared as text, so the order of the keys matters too.
    EXPECT_EQ(
            feedback->toJson().dump(),
            R"({"feedbackId":4,"content":"<hi>","pics":[],"userId":null,"createTime":null,"updateTime":null,)"
            R"("platform":null,"askCount":0,"replyCount":0,"contact":null})");
    EXPECT_EQ(FeedbackEntity::fromJson(feedback->toJson()), feedback);
    // One entry of the wrong type in `pics` rejects the whole record instead of being skipped.
    EXPECT_FALSE(FeedbackEntity::fromJson(Json::parse(R"({"pics":[1]})")));

    const auto message =
            FeedbackReplyEntity::fromJson(Json::parse(R"({"createTime":5,"id":6,"content":"x"})"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, 0);
    EXPECT_EQ(FeedbackReplyEntity::fromJson(message->toJson()), message);
    // `createTime` and `id` are both required; each of these two lines leaves one out. `type` is
    // optional and reads as 0.
    EXPECT_FALSE(FeedbackReplyEntity::fromJson(Json::parse(R"({"id":6})")));
    EXPECT_FALSE(FeedbackReplyEntity::fromJson(Json::parse(R"({"createTime":5})")));

    const auto unread = UnreadMessageEntity::fromJson(Json::parse(R"({"feedbackId":1})"));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->toJson().dump(), R"({"feedbackId":1,"updateTime":0,"replyCount":0})");
    EXPECT_EQ(UnreadMessageEntity::fromJson(unread->toJson()), unread);

    // Unset texts are left out here, unlike in `FeedbackEntity`, which writes them as null; the
    // lists and `type` are written even when empty or 0.
    EXPECT_EQ(AddFeedback{}.toJson().dump(), R"({"pics":[],"subTypes":[],"type":0})");
    AddFeedback full;
    full.contact = QStringLiteral("a@b.c");
    full.content = QStringLiteral("<text>");
    full.pics = {QStringLiteral("https://cdn/p.png")};
    full.subTypes = {2};
    EXPECT_EQ(
            full.toJson().dump(),
            R"({"contact":"a@b.c","content":"<text>","pics":["https://cdn/p.png"],"subTypes":[2],"type":0})");
}

TEST(FeedbackRecordsTest, TimeStringIsLocalWithoutMilliseconds)
{
    // Tests run in UTC.
    const QDateTime time(QDate(2023, 1, 1), QTime(9, 5, 7, 250));
    EXPECT_EQ(FeedbackEntity::getTimeString(time.toMSecsSinceEpoch()), QStringLiteral("2023-01-01 09:05:07"));
    EXPECT_EQ(FeedbackEntity::getTimeString(std::nullopt), QString());
    FeedbackReplyEntity reply;
    reply.createTime = time.toMSecsSinceEpoch();
    EXPECT_EQ(reply.getTimeString(), QStringLiteral("2023-01-01 09:05:07"));
}

// Adds to the fake service what the feedback calls read and write locally: preferences in a
// temporary directory, secrets in a hash, and a signed-in user.
class FeedbackRequestTest : public CloudTest
{
protected:
    void SetUp() override
    {
        // Must come first: the base set-up signs the user out, so a user set before it would be
        // lost.
        CloudTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        UserModel user;
        user.username = QStringLiteral("ann");
        CloudSession::instance().setUser(user);
    }

    void TearDown() override
    {
        // Closes the preferences while their directory still exists; `m_dir` removes it only when
        // the fixture is destroyed.
        SpUtils::close();
        SpUtils::setSecretStore(nullptr);
        // The session is a single object shared by all tests, so the flag goes back to true for
        // the next one.
        CloudSession::instance().setHaveFeedbackMsg(true);
        CloudTest::TearDown();
    }

    /// Runs the unread count and answers whether the callback came. A callback that must not come can only
    /// be waited for up to a short bound; one that must come gets a generous one.
    bool countUnread(bool expected)
    {
        bool called = false;
        // 99 is a marker none of the tests expects, so a later 0 proves that the count was really
        // reset and not just left alone.
        FeedbackUtils::setUnreadCount(99);
        FeedbackUtils::getUnreadMessageCount([&called] { called = true; });
        waitUntil([&] { return called; }, expected ? 5000 : 300);
        return called;
    }

    Outcome outcome;
    QTemporaryDir m_dir;
    QHash<QString, QString> m_keyring;
};

TEST_F(FeedbackRequestTest, HaveFeedbackFlagGatesTheUnreadCount)
{
    cloud.route(QStringLiteral("/label/feedback/listHistory"), FakeReply::envelope(Json::array()));
    // The expected total is the sum of the reply counts, a missing one counting as 0: 2 + 0 + 3 +
    // 0 = 5.
    cloud.route(QStringLiteral("/label/feedback/getUnreadMessageCount"),
                FakeReply::envelope(
                        Json::parse(R"([{"feedbackId":1,"replyCount":2},{"feedbackId":2,"replyCount":0},)"
                                    R"({"feedbackId":3,"replyCount":3},{"feedbackId":4}])")));
    cloud.route(QStringLiteral("/label/feedback/add"), FakeReply::envelope(nullptr));

    // An empty history clears the flag on disk and in memory: no request, no callback, count 0.
    std::vector<FeedbackEntity> history{FeedbackEntity{}};
    (void)expectRequest(
            AdminFeedbackRequest::listHistory(
                    [&](std::vector<FeedbackEntity> list) { history = std::move(list); }, outcome.onError()),
            "GET",
            QStringLiteral("feedback/listHistory"));
    // `history` began with one entry, so it is empty only if the callback ran and replaced it.
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(SpUtils::getHaveFeedbackMsg());
    EXPECT_FALSE(countUnread(false));
    // `expectRequest` has emptied the log, so anything in it now would have come from
    // `countUnread`.
    EXPECT_TRUE(cloud.requests().isEmpty());
    EXPECT_EQ(FeedbackUtils::unreadCount(), 0);

    // Sending feedback sets the flag, and the count is asked for at once.
    AddFeedback added;
    added.content = QStringLiteral("<broken printer>");
    const auto request = expectRequest(AdminFeedbackRequest::feedback(
                                               added, [](const Json&) {}, outcome.onError()),
                                       "POST",
                                       QStringLiteral("feedback/add"));
    EXPECT_EQ(request.json().dump(), added.toJson().dump());
    EXPECT_TRUE(SpUtils::getHaveFeedbackMsg());
    EXPECT_TRUE(countUnread(true));
    EXPECT_EQ(FeedbackUtils::unreadCount(), 5);

    // Nobody signed in: nothing asked.
    CloudSession::instance().setUser(std::nullopt);
    EXPECT_FALSE(countUnread(false));
    EXPECT_EQ(FeedbackUtils::unreadCount(), 0);
}

TEST_F(FeedbackRequestTest, FailedSubmissionOrCountChangesNothing)
{
    cloud.route(QStringLiteral("/label/feedback/add"),
                FakeReply::json(Json::parse(R"({"code":5,"message":"no"})")));
    cloud.route(QStringLiteral("/label/feedback/getUnreadMessageCount"),
                FakeReply::text(500, "Internal Server Error", ""));
    // Both copies of the flag start as false, so a failed submission that set the one in the
    // preferences would show.
    SpUtils::saveHaveFeedbackMsg(false);
    CloudSession::instance().setHaveFeedbackMsg(false);
    (void)expectRequest(AdminFeedbackRequest::feedback(
                                AddFeedback{}, [](const Json&) { FAIL(); }, outcome.onError()),
                        "POST",
                        QStringLiteral("feedback/add"));
    // The reply has HTTP status 200; it is the non-zero `code` in the body that makes the call
    // fail.
    EXPECT_EQ(outcome.message, QStringLiteral("error:no"));
    EXPECT_FALSE(SpUtils::getHaveFeedbackMsg());

    // Opens the gate again, so that the count is stopped by the 500 reply and not by the flag. The
    // count still ends at 0, not at the marker 99.
    CloudSession::instance().setHaveFeedbackMsg(true);
    EXPECT_FALSE(countUnread(false));
    EXPECT_EQ(FeedbackUtils::unreadCount(), 0);
}

TEST_F(FeedbackRequestTest, ThreadRequestsSendTheirParameters)
{
    // Only the message list needs data; the other calls get a successful envelope whose data is
    // null.
    cloud.setHandler([](const FakeRequest& request) {
        if (request.path.endsWith(QLatin1String("listAllMessage")))
            return FakeReply::envelope(
                    Json::parse(R"([{"createTime":1,"id":2},{"createTime":3,"id":4,"type":1}])"));
        return FakeReply::envelope(nullptr);
    });
    const auto raw = [](const Json&) {};

    auto request = expectRequest(
            AdminFeedbackRequest::listAllHistory([](std::vector<FeedbackEntity>) {}, outcome.onError(), 2),
            "GET",
            QStringLiteral("feedback/listAll"));
    // The call passes only the page, 2; the page size of 20 is filled in by the client.
    EXPECT_EQ(request.query.toString(), QStringLiteral("pageIndex=2&pageSize=20"));

    std::vector<FeedbackReplyEntity> thread;
    request = expectRequest(
            AdminFeedbackRequest::listAllMessage(
                    7, [&](std::vector<FeedbackReplyEntity> t) { thread = std::move(t); }, outcome.onError()),
            "POST",
            QStringLiteral("feedback/listAllMessage"));
    // Although this is a POST, the parameter travels in the query of the address, as it does for
    // the other POST calls in this test.
    EXPECT_EQ(request.query.toString(), QStringLiteral("feedbackId=7"));
    ASSERT_EQ(thread.size(), 2u);
    EXPECT_EQ(thread[1].type, 1);

    request = expectRequest(
            AdminFeedbackRequest::replyMessage(7, 1, QStringLiteral("a&b"), 0, raw, outcome.onError()),
            "POST",
            QStringLiteral("feedback/replyMessage"));
    // Compares the order of the parameters as well as their names.
    EXPECT_EQ(request.paramKeys(), QStringList({"feedbackId", "roleType", "content", "type"}));
    // The '&' must have been sent as an escape; sent raw, it would end the value at "a" and start
    // another parameter.
    EXPECT_EQ(request.param(QStringLiteral("content")), QStringLiteral("a&b"));

    request = expectRequest(AdminFeedbackRequest::retractMessage(11, raw, outcome.onError()),
                            "GET",
                            QStringLiteral("feedback/retractMessage"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("messageId=11"));
    request = expectRequest(AdminFeedbackRequest::setMessageRead(7, 0, raw, outcome.onError()),
                            "POST",
                            QStringLiteral("feedback/setMessageRead"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("feedbackId=7&roleType=0"));
    request = expectRequest(AdminFeedbackRequest::deleteFeedback(7, raw, outcome.onError()),
                            "GET",
                            QStringLiteral("feedback/delete"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("feedbackId=7"));
    // `expectRequest` looks at what was sent, not at how the call ended, so this catches a reply
    // that was taken for an error.
    EXPECT_EQ(outcome.errorCalls, 0);
}

} // namespace
} // namespace orv
