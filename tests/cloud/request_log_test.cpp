// The request log in the build that logs most (bodies and replies): nothing that grants access reaches it.
#include "cloud/share_request.h"
#include "cloud/upload_util.h"
#include "cloud/user_request.h"
#include "cloud_fixture.h"
#include "fake_label_service.h"
#include "fake_storage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// The account calls in this test take mail address and password in this form, UTF-8 bytes first
// and then Base64, so the log check needs it too: "Pw1secret" travels as "UHcxc2VjcmV0".
QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// Points the shared HTTP manager, session and upload client at local fakes and gathers each log
// line in `logLines`. That state belongs to singletons and statics, so TearDown has to undo what
// SetUp sets.
class RequestLogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        CloudEnv::install(std::make_unique<TestEnvironment>());
        // A product build would make the test prove less, so the test stops here if the installed
        // environment claims to be one.
        ASSERT_FALSE(CloudEnv::get().productBuild());
        HttpSettings settings;
        settings.baseUrl = service.baseUrl();
        settings.connectTimeoutMs = 5000;
        settings.receiveTimeoutMs = 5000;
        http().setSettings(settings);
        // The sink captures `this`, while the HTTP manager outlives the fixture. TearDown replaces
        // it with an empty one before `logLines` goes away.
        http().setLogSink([this](const QString& line) { logLines << line; });
        CloudSession::instance().setUser(std::nullopt);
        UploadUtil::setSettings(storage.settings());
        // Drops a token kept from an earlier test, so that `getToken` has to ask the fake and its
        // request shows up in the log.
        UploadUtil::resetToken();
    }

    void TearDown() override
    {
        UploadUtil::setSettings(UploadSettings{});
        UploadUtil::resetToken();
        http().setLogSink({});
        CloudEnv::install(nullptr);
        CloudSession::instance().setUser(std::nullopt);
    }

    static HttpManager& http() { return HttpManager::getInstance(); }

    /// Waits for the call and fails on an error answer.
    void expectAnswered(const QFuture<HttpResponse>& future, const Outcome& outcome)
    {
        // An ASSERT in a helper leaves only the helper. The test body goes on after a timeout,
        // with the failure recorded.
        ASSERT_TRUE(waitFor(future));
        EXPECT_EQ(outcome.errorCalls, 0) << outcome.message.toStdString();
    }

    /// No log line shows `secret` as it is, in Base64 or percent-encoded.
    void expectNotLogged(const QString& what, const QString& secret) const
    {
        // An empty text is contained in any string, so a value that was never obtained would look
        // like a leak. This stops with the name of the missing value instead.
        ASSERT_FALSE(secret.isEmpty()) << what.toStdString();
        const QString log = logLines.join(QLatin1Char('\n'));
        // The last form matters when Base64 ends in padding: "Pw3wrong" becomes "UHczd3Jvbmc=",
        // which a URL carries as "UHczd3Jvbmc%3D", and a search for the unescaped form would miss
        // that.
        for (const QString& form : {secret,
                                    base64(secret),
                                    QString::fromLatin1(QUrl::toPercentEncoding(secret)),
                                    QString::fromLatin1(QUrl::toPercentEncoding(base64(secret)))}) {
            EXPECT_FALSE(log.contains(form)) << what.toStdString() << " in the log:\n" << log.toStdString();
        }
    }

    FakeLabelService service;
    FakeStorage storage;
    QStringList logLines;
};

TEST_F(RequestLogTest, AccountSharingAndUploadSecretsStayOutOfTheLog)
{
    const QString mail = QStringLiteral("someone@example.com");
    const QString password = QStringLiteral("Pw1secret");
    const QString newPassword = QStringLiteral("Pw2secret");

    Outcome sent;
    expectAnswered(UserRequest::sendMailVerifyCode(
                           mail, QLatin1String(UserRequest::kCodeForRegister), {}, sent.onError()),
                   sent);
    // The fake makes up the code, so it can be read only once the sending has been answered.
    const QString registerCode = service.codeSentTo(mail);
    Outcome registered;
    expectAnswered(UserRequest::registerAccount(
                           base64(mail), base64(password), registerCode, {}, registered.onError()),
                   registered);

    std::optional<UserModel> user;
    Outcome signedIn;
    expectAnswered(
            UserRequest::loginByUser(
                    base64(mail), base64(password), [&](UserModel u) { user = u; }, signedIn.onError()),
            signedIn);
    // The token is one of the values searched for at the end, so a sign-in without one ends the
    // test here.
    ASSERT_TRUE(user && user->token);
    const QString loginToken = *user->token;
    CloudSession::instance().setUser(user);

    // A refused sign-in answers with the service's text; its password stays out too.
    Outcome refused;
    // Waits with `waitFor` alone, because `expectAnswered` would report the refusal that is wanted
    // here.
    ASSERT_TRUE(waitFor(UserRequest::loginByUser(
            base64(mail), base64(QStringLiteral("Pw3wrong")), {}, refused.onError())));
    EXPECT_EQ(refused.errorCalls, 1);

    // The service has no such account; the code went out all the same.
    Outcome sms;
    ASSERT_TRUE(waitFor(UserRequest::loginBySms(
            QStringLiteral("13800000000"), QStringLiteral("864213"), {}, sms.onError())));

    QString shareCode;
    Outcome shared;
    expectAnswered(
            ShareRequest::createShareCode(
                    QStringLiteral("p-1"),
                    ShareRequest::kPrivateShare,
                    [&](const Json& code) { shareCode = QString::fromStdString(code.get<std::string>()); },
                    shared.onError()),
            shared);
    Outcome fetched;
    // The outcome is not checked: the call is here to put the share code into a request.
    ASSERT_TRUE(waitFor(ShareRequest::getTemplateByShareCode(shareCode, {}, fetched.onError())));

    Outcome resetSent;
    expectAnswered(UserRequest::sendMailVerifyCode(
                           mail, QLatin1String(UserRequest::kCodeForReset), {}, resetSent.onError()),
                   resetSent);
    // The same address has now been sent two codes. This one is read after the second sending and
    // kept apart from `registerCode`, since each is looked for in the log.
    const QString resetCode = service.codeSentTo(mail);
    Outcome reset;
    expectAnswered(
            UserRequest::resetPassword(base64(mail), base64(newPassword), resetCode, {}, reset.onError()),
            reset);

    // A body sent as JSON, as the change of a password would be.
    Outcome body;
    // One body carries three secrets under three different keys, so hiding a single key would not
    // be enough to pass.
    ASSERT_TRUE(waitFor(http().post(QStringLiteral("appUser/updatePassword"),
                                    Json{{"oldPassword", password.toStdString()},
                                         {"newPassword", newPassword.toStdString()},
                                         {"verifyCode", resetCode.toStdString()}},
                                    {},
                                    body.onError(),
                                    true)));

    // The upload token, and the storage refusing it with a text that quotes it.
    QString uploadToken;
    Outcome tokenOutcome;
    UploadUtil::getToken([&](const QString& token) { uploadToken = token; }, tokenOutcome.onError());
    // Ends on a token or on an error, whichever comes first; without the second condition a
    // refusal would wait for the timeout. The next line tells the two apart.
    ASSERT_TRUE(waitUntil([&] { return !uploadToken.isEmpty() || tokenOutcome.done(); }));
    ASSERT_FALSE(uploadToken.isEmpty()) << tokenOutcome.message.toStdString();
    // Only the form upload goes to "/"; for other paths `nullopt` leaves the fake to answer as
    // usual. The token is put into the reply's text so that logging the refusal word for word
    // would show it.
    storage.interfere = [&uploadToken](const FakeRequest& request) -> std::optional<FakeReply> {
        if (request.path != u"/")
            return std::nullopt;
        FakeReply reply = FakeReply::json(Json{{"error", "expired token " + uploadToken.toStdString()}});
        reply.status = 401;
        reply.reason = "Unauthorized";
        return reply;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tinyPng());
    file.close();
    bool uploaded = false;
    // The callback sets the flag whatever the result code, as the storage refuses this upload.
    // Waiting for it makes sure the refusal has been handled before the log is read.
    UploadUtil::uploadFile(
            UploadFile{file.fileName(), QStringLiteral("logo/logo.png")},
            [&uploaded](int, const QString&, const std::optional<QString>&) { uploaded = true; });
    ASSERT_TRUE(waitUntil([&] { return uploaded; }, 20000));

    // The log did record the requests.
    const QString log = logLines.join(QLatin1Char('\n'));
    // An empty log would pass every `expectNotLogged` below, so these checks show first that the
    // calls were recorded.
    for (const char* path : {"appUser/loginByUser",
                             "appUser/register",
                             "shareCode/createShareCode",
                             "shareCode/getTemplateByShareCode",
                             "apptemp/gettoken.do"})
        EXPECT_TRUE(log.contains(QLatin1String(path))) << path;
    EXPECT_TRUE(log.contains(QLatin1String("QiNiuStorage file=logo/logo.png"))) << log.toStdString();

    expectNotLogged(QStringLiteral("password"), password);
    expectNotLogged(QStringLiteral("new password"), newPassword);
    expectNotLogged(QStringLiteral("wrong password"), QStringLiteral("Pw3wrong"));
    expectNotLogged(QStringLiteral("registration code"), registerCode);
    expectNotLogged(QStringLiteral("reset code"), resetCode);
    expectNotLogged(QStringLiteral("sms code"), QStringLiteral("864213"));
    expectNotLogged(QStringLiteral("login token"), loginToken);
    expectNotLogged(QStringLiteral("share code"), shareCode);
    expectNotLogged(QStringLiteral("upload token"), uploadToken);
    // This value was never typed in by the test: it is part of the settings that SetUp handed to
    // `UploadUtil`.
    expectNotLogged(QStringLiteral("upload session"), storage.settings().sessionId);
}

} // namespace
} // namespace orv
