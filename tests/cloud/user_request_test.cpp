/*
 * Sends sign-in, account and statistics requests to the fake cloud and checks what went out: path,
 * query keys or body. The account calls carry their values in the query and leave the body empty,
 * while the statistics calls post JSON. Replies are set up before a call starts, and its result
 * shows in a success callback, an error callback or the log.
 */
#include "cloud/user_request.h"

#include "cloud/app_request.h"
#include "cloud_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

class UserRequestTest : public CloudTest
{
protected:
    // Hands back the recorded request so that the caller can go on to look at its query. The path
    // is given without the leading "/label/", and the empty body shows that a value such as a
    // password travels in the query alone.
    FakeRequest expectPost(const QFuture<HttpResponse>& future, const QString& apiPath)
    {
        const FakeRequest request = expectRequest(future, "POST", apiPath);
        EXPECT_TRUE(request.body.isEmpty());
        return request;
    }

    // GoogleTest builds a new fixture for each test, so the counts start fresh there, but within
    // one test they add up over the calls that share this object.
    Outcome outcome;
};

TEST_F(UserRequestTest, SignInReadsTheUserAndRefusesABadRecord)
{
    struct Case
    {
        const char* name;
        const char* data;
        bool signedIn;
        bool hasRole;
    };

    const Case cases[] = {
            {"with role", R"({"username":"u","token":"t","role":{"roleId":"r"}})", true, true},
            {"without role", R"({"username":"u","token":"t"})", true, false},
            {"null role", R"({"username":"u","role":null})", true, false},
            {"numeric token", R"({"username":"u","token":5})", false, false},
            {"no object", R"("u")", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud.route(QStringLiteral("/label/appUser/loginBySms"), FakeReply::envelope(Json::parse(c.data)));
        std::optional<UserModel> user;
        // Declared inside the loop so that a failure from an earlier row cannot satisfy the checks
        // of this one.
        Outcome failure;
        const FakeRequest request = expectPost(UserRequest::loginBySms(
                                                       QStringLiteral("13800000000"),
                                                       QStringLiteral("1234"),
                                                       [&](UserModel u) { user = u; },
                                                       failure.onError()),
                                               QStringLiteral("appUser/loginBySms"));
        EXPECT_EQ(request.paramKeys(), QStringList({"username", "verifyCode"}));
        EXPECT_EQ(user.has_value(), c.signedIn);
        if (user) {
            EXPECT_EQ(user->role.has_value(), c.hasRole);
        } else {
            // A delivered reply whose data is no readable user, such as one with the number 5 as
            // token, ends in the error callback with -3.
            EXPECT_EQ(failure.code, -3);
            EXPECT_TRUE(failure.message.startsWith(QStringLiteral("error，")));
        }
    }
}

TEST_F(UserRequestTest, AccountRequestsSendTheirQueryKeys)
{
    // One handler answers every path with an empty object. That is enough even for the sign-in,
    // since a user record has no required keys.
    cloud.setHandler([](const FakeRequest&) { return FakeReply::envelope(Json::object()); });
    const auto raw = [](const Json&) {};
    // Plus, slash and equals signs can have a meaning in a query. A form decoder reads a bare plus
    // as a blank, so the value must come back unchanged after decoding.
    const QString base64Password = QStringLiteral("cGFzcw+/==");

    auto request =
            expectPost(UserRequest::loginByUser(
                               QStringLiteral("dQ=="), base64Password, [](UserModel) {}, outcome.onError()),
                       QStringLiteral("appUser/loginByUser"));
    EXPECT_EQ(request.paramKeys(), QStringList({"username", "password"}));
    EXPECT_EQ(request.param(QStringLiteral("password")), base64Password);

    request = expectPost(UserRequest::registerAccount(QStringLiteral("a@b.c"),
                                                      QStringLiteral("p"),
                                                      QStringLiteral("9"),
                                                      raw,
                                                      outcome.onError()),
                         QStringLiteral("appUser/register"));
    EXPECT_EQ(request.paramKeys(), QStringList({"username", "password", "verifyCode"}));

    request = expectPost(UserRequest::resetPassword(QStringLiteral("a@b.c"),
                                                    QStringLiteral("p"),
                                                    QStringLiteral("9"),
                                                    raw,
                                                    outcome.onError()),
                         QStringLiteral("appUser/resetPassword"));
    EXPECT_EQ(request.paramKeys(), QStringList({"username", "password", "verifyCode"}));

    request = expectPost(UserRequest::sendVerifyCode(QStringLiteral("138"),
                                                     QLatin1String(UserRequest::kCodeForRegister),
                                                     raw,
                                                     outcome.onError()),
                         QStringLiteral("appUser/sendVerifyCode"));
    // Comparing the whole query fixes the order too: the receiver first, then type=1 from
    // kCodeForRegister.
    EXPECT_EQ(request.query.toString(), QStringLiteral("username=138&type=1"));

    // The published path starts with a slash: two slashes after "label".
    request = expectPost(UserRequest::sendMailVerifyCode(QStringLiteral("a@b.c"),
                                                         QLatin1String(UserRequest::kCodeForReset),
                                                         raw,
                                                         outcome.onError()),
                         QStringLiteral("/appUser/sendMailVerifyCode"));
    EXPECT_EQ(request.param(QStringLiteral("type")), QStringLiteral("2"));
    // All five calls share this outcome, so zero means that none of them reached the error
    // callback.
    EXPECT_EQ(outcome.errorCalls, 0);
}

TEST_F(UserRequestTest, AppUseTrackingGoesBesideTheApiRoot)
{
    // This path starts at /app and not at /label, so the test looks at the recorded request
    // directly and not through the helper.
    cloud.route(QStringLiteral("/app/appUseStatistic/track"), FakeReply::envelope(nullptr));
    ASSERT_TRUE(waitFor(AppRequest::trackAppUse(
            QStringLiteral("dev-1"), QStringLiteral("de"), QStringLiteral("DE"), QStringLiteral("1.2.3"))));
    const FakeRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, QStringLiteral("/app/appUseStatistic/track"));
    EXPECT_EQ(request.json().dump(),
              R"({"appId":"test-app-id","deviceId":"dev-1","appChannel":"Website","lang":"de","region":"DE",)"
              R"("appVersion":"1.2.3"})");
    EXPECT_TRUE(logLines.contains(QStringLiteral("trackAppUse success")));

    // Without an application id for this platform nothing is sent, and the reason is printed.
    env->app.reset();
    // The first call is still on record; left there, its request would fail the check for an empty
    // list.
    cloud.clearRequests();
    logLines.clear();
    ASSERT_TRUE(waitFor(AppRequest::trackAppUse(
            QStringLiteral("dev-1"), QStringLiteral("de"), QStringLiteral("DE"), QStringLiteral("1.2.3"))));
    EXPECT_TRUE(cloud.requests().isEmpty());
    EXPECT_TRUE(logLines.contains(QStringLiteral("trackAppUse fail, error= ")
                                  + CloudEnv::undefinedAppIdMessage()));
}

TEST_F(UserRequestTest, PrintStatisticIsPostedAsBody)
{
    // Even a 500 reply must let the future finish. The call takes no callback, so the future is
    // all that a caller can wait on.
    cloud.route(QStringLiteral("/label/labelPrintStatistic/add"),
                FakeReply::text(500, "Internal Server Error", ""));
    const Json record = Json::parse(R"({"printCount":3,"width":400})");
    ASSERT_TRUE(waitFor(AppRequest::labelPrintStatistic(record)));
    const FakeRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, QStringLiteral("/label/labelPrintStatistic/add"));
    EXPECT_EQ(request.json(), record);
}

} // namespace
} // namespace orv
