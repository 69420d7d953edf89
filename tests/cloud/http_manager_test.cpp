/*
 * Drives the HTTP client against in-process servers and checks what its callers, the wire and the
 * log get to see. A typical test gives a server path a prepared reply, starts a request with the
 * callbacks of an `Outcome`, waits for the future and then reads the call counts, code and message
 * along with the requests the server recorded. Session, environment and time-outs have to be set
 * before the request starts, and recorded requests are cleared where a test sends several. The
 * last two tests belong together: one starts this program again as a child process to watch how
 * the clients end with the application.
 */
#include "cloud/http_manager.h"

#include "base/event_bus.h"
#include "cloud/cloud_events.h"
#include "cloud/qiniu_storage.h"
#include "cloud/upload_util.h"
#include "cloud_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// Requests go to `cloud` below "/label/"; tests that need another kind of server create it
// themselves.
class HttpManagerTest : public CloudTest
{
protected:
    // Returns only after the request has ended, so the counts in the result are final.
    Outcome getPath(const QString& path, const Json& params = nullptr)
    {
        Outcome outcome;
        const auto future = http().get(path, params, outcome.onData(), outcome.onError());
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(waitFor(future));
        return outcome;
    }

    // Tests that expect no token to leave need one in the session first, or they would pass
    // without proving anything.
    void signIn(const QString& token)
    {
        UserModel user;
        user.username = QStringLiteral("someone");
        user.token = token;
        CloudSession::instance().setUser(user);
    }
};

// The rules behind the rows: codes 0, 921 and 923 hand over "data", or null when there is none.
// Another whole number is a failure with that code and "error:" before the message. A missing or
// null code, a code that is no whole number, and a body that is no object end in -3 with the body
// quoted. A status other than 200 becomes the code, with its reason phrase as the message.
TEST_F(HttpManagerTest, UnpacksTheEnvelopeIntoOneCallback)
{
    struct Case
    {
        const char* name;
        FakeReply reply;
        bool success;
        const char* data; // JSON of the payload on success
        // Compared only in failure rows; the success rows leave it at 0.
        int code;
        QString message;
    };

    const Case cases[] = {
            {"code 0",
             FakeReply::json(Json::parse(R"({"code":0,"data":{"a":1}})")),
             true,
             R"({"a":1})",
             0,
             {}},
            {"code 0 without data", FakeReply::json(Json::parse(R"({"code":0})")), true, "null", 0, {}},
            {"code 921", FakeReply::json(Json::parse(R"({"code":921,"data":[1]})")), true, "[1]", 0, {}},
            {"code 923", FakeReply::json(Json::parse(R"({"code":923,"data":"x"})")), true, R"("x")", 0, {}},
            {"service failure",
             FakeReply::json(Json::parse(R"({"code":1002,"message":"wrong password"})")),
             false,
             nullptr,
             1002,
             QStringLiteral("error:wrong password")},
            {"service failure without message",
             FakeReply::json(Json::parse(R"({"code":42})")),
             false,
             nullptr,
             42,
             QStringLiteral("error:null")},
            {"no code",
             FakeReply::json(Json::parse(R"({"message":"m"})")),
             false,
             nullptr,
             -3,
             QStringLiteral("没有返回数据，{\"message\":\"m\"}")},
            {"null code",
             FakeReply::json(Json::parse(R"({"code":null})")),
             false,
             nullptr,
             -3,
             QStringLiteral("没有返回数据，{\"code\":null}")},
            {"code as text",
             FakeReply::json(Json::parse(R"({"code":"0","data":1})")),
             false,
             nullptr,
             -3,
             QStringLiteral("error，{\"code\":\"0\",\"data\":1}")},
            {"code as real",
             FakeReply::json(Json::parse(R"({"code":0.5})")),
             false,
             nullptr,
             -3,
             QStringLiteral("error，{\"code\":0.5}")},
            {"list body",
             FakeReply::json(Json::parse("[1,2]")),
             false,
             nullptr,
             -3,
             QStringLiteral("error，[1,2]")},
            {"text body",
             FakeReply::text(200, "OK", "plain words"),
             false,
             nullptr,
             -3,
             QStringLiteral("error，plain words")},
            {"status 201",
             [] {
                 // The body is a good envelope, so the row shows that the status decides before
                 // the body is looked at.
                 FakeReply reply = FakeReply::envelope(1);
                 reply.status = 201;
                 reply.reason = "Created";
                 return reply;
             }(),
             false,
             nullptr,
             201,
             QStringLiteral("Created")},
            {"status 503",
             FakeReply::text(503, "Service Unavailable", "down"),
             false,
             nullptr,
             503,
             QStringLiteral("Service Unavailable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one path, so each sets its own reply just before it asks.
        cloud.route(QStringLiteral("/label/probe"), c.reply);
        const Outcome outcome = getPath(QStringLiteral("probe"));
        // The sum catches a request that calls both callbacks or none; the checks below then tell
        // which one it was.
        EXPECT_EQ(outcome.successCalls + outcome.errorCalls, 1);
        if (c.success) {
            EXPECT_EQ(outcome.successCalls, 1);
            // Compared as text, which also covers the order of the keys.
            EXPECT_EQ(outcome.data.dump(), c.data);
        } else {
            EXPECT_EQ(outcome.errorCalls, 1);
            EXPECT_EQ(outcome.code, c.code);
            EXPECT_EQ(outcome.message, c.message);
        }
    }
}

// The page that asked must hear that its request ended, or it keeps its busy state for good.
TEST_F(HttpManagerTest, TokenInvalidCodeEndsInTheErrorCallbackAndPostsOneEvent)
{
    // Code 999 takes two ways at once: the caller gets an error with an empty message, and the
    // rest of the program gets one event.
    int events = 0;
    const Subscription subscription = EventBusExt::getDefault().on<TokenInvalidEvent>(
            [&events](const TokenInvalidEvent&) { ++events; });
    cloud.route(QStringLiteral("/label/probe"),
                FakeReply::json(Json::parse(R"({"code":999,"message":"expired"})")));
    const Outcome outcome = getPath(QStringLiteral("probe"));
    // Delivers events that are still queued, so that the count below is the final one.
    EventBusExt::getDefault().drain();
    EXPECT_EQ(outcome.successCalls, 0);
    EXPECT_EQ(outcome.errorCalls, 1);
    EXPECT_EQ(outcome.code, 999);
    EXPECT_TRUE(outcome.message.isEmpty()) << "the main window's alert is the one message";
    EXPECT_EQ(events, 1);
}

// The data callback's return value is the caller's verdict. False turns a good envelope into an
// error with code -3 that quotes the whole body.
TEST_F(HttpManagerTest, PayloadTheCallerCannotReadEndsInTheErrorCallback)
{
    cloud.route(QStringLiteral("/label/probe"), FakeReply::envelope(Json::parse(R"({"token":5})")));
    Outcome outcome;
    int readAttempts = 0;
    const auto future = http().get(
            QStringLiteral("probe"),
            nullptr,
            [&readAttempts](const Json& data) {
                ++readAttempts;
                // The token is the number 5, not a string, so this returns false.
                return data.value("token", Json()).is_string();
            },
            outcome.onError());
    ASSERT_TRUE(waitFor(future));
    // A rejected payload is not offered a second time.
    EXPECT_EQ(readAttempts, 1);
    EXPECT_EQ(outcome.code, -3);
    EXPECT_EQ(outcome.message,
              QStringLiteral("error，{\"code\":0,\"message\":\"ok\",\"data\":{\"token\":5}}"));
    // The future reports the HTTP exchange, which went well; only the callbacks show that the
    // payload was of no use.
    EXPECT_EQ(future.result().statusCode, 200);
}

TEST_F(HttpManagerTest, SendsParametersAsQueryOrBody)
{
    struct Case
    {
        const char* name;
        HttpMethod method;
        // Chooses where the parameters go: into the JSON body when true, into the query when
        // false. A POST can do either.
        bool isBody;
        const char* params;
        // Expected in encoded form: the password "ab+c/d==" becomes "ab%2Bc%2Fd%3D%3D", and the
        // space in "a b&c" becomes "%20".
        QString query;
        // An empty map sends no bytes at all, not "{}". The last row has "z" before "a" to show
        // that keys keep their order.
        QByteArray body;
    };

    // '+', '/' and '=' of a Base64 password must reach the service unchanged.
    const Case cases[] = {
            {"get without parameters", HttpMethod::Get, false, "null", QString(), {}},
            {"get with an empty map", HttpMethod::Get, false, "{}", QString(), {}},
            {"get with parameters",
             HttpMethod::Get,
             false,
             R"({"group":3,"name":"a b&c","flag":true})",
             QStringLiteral("group=3&name=a%20b%26c&flag=true"),
             {}},
            {"post query",
             HttpMethod::Post,
             false,
             R"({"password":"ab+c/d=="})",
             QStringLiteral("password=ab%2Bc%2Fd%3D%3D"),
             {}},
            {"post empty body", HttpMethod::Post, true, "{}", QString(), {}},
            {"post body", HttpMethod::Post, true, R"({"z":1,"a":"é"})", QString(), R"({"z":1,"a":"é"})"},
    };
    cloud.route(QStringLiteral("/label/probe"), FakeReply::envelope(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this `onlyRequest` would also find the requests of the rows before.
        cloud.clearRequests();
        Outcome outcome;
        // Called directly because the rows vary both the method and the place of the parameters.
        const auto future = http().requestLabelHttp(http().settings().baseUrl.toString(),
                                                    QStringLiteral("probe"),
                                                    c.method,
                                                    Json::parse(c.params),
                                                    outcome.onData(),
                                                    outcome.onError(),
                                                    c.isBody);
        ASSERT_TRUE(waitFor(future));
        const FakeRequest request = onlyRequest();
        EXPECT_EQ(request.method, c.method == HttpMethod::Get ? "GET" : "POST");
        // Compared fully encoded; a more readable form could show some characters decoded and hide
        // how they were sent.
        EXPECT_EQ(request.query.toString(QUrl::FullyEncoded), c.query);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(outcome.successCalls, 1);
    }
}

// The base address ends in a slash and this path begins with one, so the service sees
// "/label//appUser/...". Tidying the double slash away would ask for a different path.
TEST_F(HttpManagerTest, AppendsPathsAsTheyStand)
{
    cloud.route(QStringLiteral("/label//appUser/sendMailVerifyCode"), FakeReply::envelope(nullptr));
    const Outcome outcome = getPath(QStringLiteral("/appUser/sendMailVerifyCode"));
    EXPECT_EQ(outcome.successCalls, 1);
    EXPECT_EQ(onlyRequest().path, QStringLiteral("/label//appUser/sendMailVerifyCode"));
}

TEST_F(HttpManagerTest, CommonHeadersAndTokenOnlyToTheCloudHostOverHttps)
{
    // The token may only travel to the cloud's own host and only over https. `plain` lacks the
    // encryption; the second row further down has it but uses another host name.
    FakeCloud plain(FakeCloud::Kind::Plain);
    const FakeReply ok = FakeReply::envelope(nullptr);
    cloud.route(QStringLiteral("/label/probe"), ok);
    cloud.route(QStringLiteral("/other"), ok);
    plain.route(QStringLiteral("/other"), ok);
    env->language = QStringLiteral("zh-cn");
    env->regionValue = QStringLiteral("CN");
    env->vendor = QStringLiteral("v-17");
    // The session is signed in for all the requests up to the sign-out near the end, so a missing
    // token there is the client's decision.
    signIn(QStringLiteral("secret-token"));

    (void)getPath(QStringLiteral("probe"));
    // Shows that the token does go out to the right address, which gives the refusals below their
    // meaning.
    const FakeRequest api = onlyRequest();
    EXPECT_EQ(api.headers.value("lang"), "zh-cn");
    EXPECT_EQ(api.headers.value("platform"), "linux");
    EXPECT_EQ(api.headers.value("region"), "CN");
    EXPECT_EQ(api.headers.value("vendorid"), "v-17");
    EXPECT_EQ(api.headers.value("token"), "secret-token");
    EXPECT_EQ(api.headers.value("content-type"), "application/json; charset=utf-8");

    struct Case
    {
        const char* name;
        FakeCloud* server;
        QUrl url;
    };

    // The certificate also names 127.0.0.1, so the second row is a valid https peer on another host.
    const Case others[] = {
            {"plain http", &plain, plain.url(QStringLiteral("/other"))},
            {"another https host",
             &cloud,
             QUrl(QStringLiteral("https://127.0.0.1:%1/other").arg(cloud.port()))},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        // In the second row the server is `cloud`, which still holds the first request.
        c.server->clearRequests();
        Outcome outcome;
        ASSERT_TRUE(waitFor(http().requestCustomHttp(
                c.url, HttpMethod::Get, nullptr, outcome.onData(), outcome.onError())));
        // Fatal, because `first()` on an empty list is undefined.
        ASSERT_EQ(c.server->requests().size(), 1);
        const FakeRequest request = c.server->requests().first();
        EXPECT_FALSE(request.hasHeader("token"));
        // The other common headers still go along; just the token is held back.
        EXPECT_EQ(request.headers.value("lang"), "zh-cn");
        EXPECT_EQ(outcome.successCalls, 1);
    }

    // Without a stored vendor and signed out, neither header goes out.
    env->vendor.reset();
    CloudSession::instance().setUser(std::nullopt);
    // The earlier requests carried both headers and have to go before the absence is checked.
    cloud.clearRequests();
    (void)getPath(QStringLiteral("probe"));
    EXPECT_FALSE(onlyRequest().hasHeader("vendorId"));
    EXPECT_FALSE(onlyRequest().hasHeader("token"));
}

// Three codes are told apart here: -1 when no connection was ready in time, -2 when the request
// went out but the reply did not finish in time, and -3 for other failures without a usable reply.
TEST_F(HttpManagerTest, TimeOutsAndFailuresWithoutReply)
{
    // Set first, so that the servers that never answer cost little time.
    shortTimeOuts();
    FakeCloud mute(FakeCloud::Kind::Mute);
    FakeCloud plain(FakeCloud::Kind::Plain);
    FakeReply silent;
    silent.mode = FakeReply::Mode::Silent;
    plain.route(QStringLiteral("/silent"), silent);
    FakeReply stall = FakeReply::envelope("a long enough payload to cut in half");
    stall.mode = FakeReply::Mode::StallMidBody;
    cloud.route(QStringLiteral("/label/stall"), stall);
    // Takes over the body of `stall`, so the two differ only in whether the server goes quiet or
    // hangs up halfway.
    FakeReply cut = stall;
    cut.mode = FakeReply::Mode::CloseMidBody;
    cloud.route(QStringLiteral("/label/cut"), cut);
    // A port nobody listens on: the connection is refused at once.
    const quint16 closedPort = [] {
        // The server gives up its port when the lambda returns; only the number is left.
        FakeCloud gone(FakeCloud::Kind::Plain);
        return gone.port();
    }();

    struct Case
    {
        const char* name;
        QUrl url;
        // Whether the machine reports a network. It changes the message of a refused connection
        // ("checkNetState" or "checkNetConnect") but not that of a time-out, as the first two rows
        // show.
        bool network;
        int code;
        QString message;
    };

    const Case cases[] = {
            {"handshake never ends",
             mute.url(QStringLiteral("/label/x")),
             true,
             -1,
             QStringLiteral("tr:netError.connectTimeout")},
            {"connect time-out while offline",
             mute.url(QStringLiteral("/label/x")),
             false,
             -1,
             QStringLiteral("tr:netError.connectTimeout")},
            {"request sent, no answer",
             plain.url(QStringLiteral("/silent")),
             true,
             -2,
             QStringLiteral("tr:netError.receiveTimeout")},
            {"stops mid-body",
             cloud.url(QStringLiteral("/label/stall")),
             true,
             -2,
             QStringLiteral("tr:netError.receiveTimeout")},
            {"closes mid-body",
             cloud.url(QStringLiteral("/label/cut")),
             true,
             -3,
             QStringLiteral("tr:netError.checkNetState")},
            {"refused, network up",
             QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)),
             true,
             -3,
             QStringLiteral("tr:netError.checkNetState")},
            {"refused, no network",
             QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)),
             false,
             -3,
             QStringLiteral("tr:netError.checkNetConnect")},
            // A build without a configured service: the program stays offline.
            {"no base address",
             QUrl(QStringLiteral("probe")),
             true,
             -3,
             QStringLiteral("tr:netError.noCloudService")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->network = c.network;
        Outcome outcome;
        // The whole address goes in as the base with an empty path, so one call serves all the
        // servers. "probe" in the last row has neither scheme nor host and counts as no cloud
        // address.
        const auto future = http().requestLabelHttp(
                c.url.toString(), QString(), HttpMethod::Get, nullptr, outcome.onData(), outcome.onError());
        ASSERT_TRUE(waitFor(future));
        EXPECT_EQ(outcome.successCalls, 0);
        EXPECT_EQ(outcome.errorCalls, 1);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.message, c.message);
    }
}

TEST_F(HttpManagerTest, RefusesAServerWhoseCertificateIsNotTrusted)
{
    FakeCloud untrusted(FakeCloud::Kind::UntrustedTls);
    untrusted.route(QStringLiteral("/label/probe"), FakeReply::envelope(nullptr));
    // A token is in the session so that there is something to lose if the client went on with the
    // request.
    signIn(QStringLiteral("secret-token"));
    Outcome outcome;
    ASSERT_TRUE(waitFor(http().requestLabelHttp(untrusted.url(QStringLiteral("/label/")).toString(),
                                                QStringLiteral("probe"),
                                                HttpMethod::Get,
                                                nullptr,
                                                outcome.onData(),
                                                outcome.onError())));
    EXPECT_EQ(outcome.successCalls, 0);
    // A failed handshake is reported like any other broken connection, not as a time-out.
    EXPECT_EQ(outcome.code, -3);
    // The connection ended before any HTTP was sent, so neither the path nor the token reached the
    // server.
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

TEST_F(HttpManagerTest, DownloadReplacesTheTargetOnlyAfterACompleteBody)
{
    shortTimeOuts();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("logo.png"));
    const auto writeTarget = [&target](const QByteArray& bytes) {
        // A fatal failure in here leaves only the lambda, not the test.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto readTarget = [&target] {
        QFile file(target);
        // The marker tells a missing file from an empty one, which would read as no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };

    FakeReply good = FakeReply::text(200, "OK", QByteArray(64 * 1024, 'p'));
    good.contentType = "image/png";
    FakeReply stall = good;
    // The stalled and the cut download deliver part of the body, so there is something the client
    // might wrongly leave behind.
    stall.mode = FakeReply::Mode::StallMidBody;
    FakeReply cut = good;
    cut.mode = FakeReply::Mode::CloseMidBody;
    cloud.route(QStringLiteral("/good.png"), good);
    cloud.route(QStringLiteral("/stall.png"), stall);
    cloud.route(QStringLiteral("/cut.png"), cut);
    signIn(QStringLiteral("secret-token"));

    struct Case
    {
        const char* name;
        QString path;
        // Download failures share -1, even a 404; the text is in `statusMessage`.
        int status;
    };

    const Case failures[] = {
            {"not found", QStringLiteral("/missing.png"), -1},
            {"stops mid-body", QStringLiteral("/stall.png"), -1},
            {"closes mid-body", QStringLiteral("/cut.png"), -1},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        // Run without and with an older file: a failed download must neither create the target nor
        // touch what is there.
        for (const bool hadFile : {false, true}) {
            SCOPED_TRACE(hadFile ? "over an older file" : "no file before");
            // Each round starts from a known state, whatever the one before left.
            QFile::remove(target);
            if (hadFile)
                writeTarget("older");
            const auto future = http().downloadFile(cloud.url(c.path), target);
            ASSERT_TRUE(waitFor(future));
            EXPECT_EQ(future.result().statusCode, c.status);
            EXPECT_FALSE(future.result().statusMessage.isEmpty());
            EXPECT_EQ(readTarget(), hadFile ? QByteArray("older") : QByteArray("<missing>"));
            // Hidden files count too, so a leftover partial file under another name would raise
            // the number above the 1 or 0 expected here.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), hadFile ? 1 : 0);
        }
    }

    // The good download also starts over an older file, to show that a complete body does replace
    // it.
    writeTarget("older");
    cloud.clearRequests();
    const auto future = http().downloadFile(cloud.url(QStringLiteral("/good.png")), target);
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(future.result().statusCode, 200);
    // All 64 KiB have to be there, not just the new beginning.
    EXPECT_EQ(readTarget(), good.body);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The user is signed in and the host is the cloud's own, yet downloads carry no token.
    EXPECT_FALSE(onlyRequest().hasHeader("token"));
}

TEST_F(HttpManagerTest, LogShowsAddressesWithoutQueryAndNoSignInReply)
{
    // The secrets come from both directions: the password in the request and the token in the
    // reply.
    cloud.route(QStringLiteral("/label/appUser/loginByUser"),
                FakeReply::envelope(Json::parse(R"({"username":"u","token":"tok-123"})")));
    Outcome outcome;
    ASSERT_TRUE(waitFor(http().post(QStringLiteral("appUser/loginByUser"),
                                    Json::parse(R"({"username":"u","password":"pw-456"})"),
                                    outcome.onData(),
                                    outcome.onError())));
    EXPECT_EQ(outcome.successCalls, 1);
    const QString log = logLines.join(QLatin1Char('\n'));
    // Proves that the request was logged at all; without it the checks for absent text would pass
    // on an empty log.
    EXPECT_TRUE(log.contains(cloud.url(QStringLiteral("/label/appUser/loginByUser")).toString()));
    EXPECT_FALSE(log.contains(QLatin1String("pw-456")));
    EXPECT_FALSE(log.contains(QLatin1String("tok-123")));
    // Not even the parameter's name may appear, which would hint that the body was written out.
    EXPECT_FALSE(log.contains(QLatin1String("password")));

    // A failing address with a query is logged without it too.
    logLines.clear();
    (void)getPath(QStringLiteral("nowhere"), Json::parse(R"({"verifyCode":"918273"})"));
    // Again first that something was logged, then that the code is not in it.
    EXPECT_FALSE(logLines.isEmpty());
    EXPECT_FALSE(logLines.join(QLatin1Char('\n')).contains(QLatin1String("918273")));
}

// The failure line names the address a redirect led to; its query must not reach the log either.
TEST_F(HttpManagerTest, LogHidesTheQueryOfTheAddressARedirectLedTo)
{
    // The two addresses carry different passwords, so a leak shows which of the two queries it
    // came from.
    cloud.route(
            QStringLiteral("/label/old"),
            FakeReply::redirect(cloud.url(QStringLiteral("/label/moved?password=pw-789&x=1")).toEncoded()));
    Outcome outcome;
    ASSERT_TRUE(waitFor(http().get(QStringLiteral("old"),
                                   Json::parse(R"({"password":"pw-123"})"),
                                   outcome.onData(),
                                   outcome.onError())));
    // The redirect was followed: the service saw the second address.
    ASSERT_EQ(cloud.requests().size(), 2);
    // Nothing is routed at "/label/moved", so the request fails there and produces the failure
    // line this test is about.
    EXPECT_EQ(cloud.requests().back().path, QStringLiteral("/label/moved"));
    EXPECT_EQ(outcome.errorCalls, 1);
    const QString log = logLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QLatin1String("failed"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("pw-789"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("pw-123"))) << log.toStdString();
    // The message goes to the caller and may be shown, so it must hide the query as well.
    EXPECT_FALSE(outcome.message.contains(QLatin1String("pw-789"))) << outcome.message.toStdString();
}

// An offline build has no cloud address: requests end in an error at once and nothing goes out.
TEST_F(HttpManagerTest, WithoutACloudAddressNothingIsSent)
{
    // A copy with just the address cleared, so the other settings stay as the fixture made them.
    HttpSettings none = http().settings();
    none.baseUrl = QUrl();
    http().setSettings(none);
    Outcome outcome;
    const auto future =
            http().get(QStringLiteral("vendor/getPConfig"), nullptr, outcome.onData(), outcome.onError());
    EXPECT_EQ(outcome.errorCalls, 0); // answered from the event loop, not inside the call
    // The callback comes later even though nothing is sent, so callers meet one order of events
    // with or without a cloud.
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(outcome.errorCalls, 1);
    EXPECT_EQ(outcome.successCalls, 0);
    EXPECT_EQ(outcome.message, QStringLiteral("tr:netError.noCloudService"));
    const QString log = logLines.join(QLatin1Char('\n'));
    // The log must say why nothing happened and must not claim that a request went out.
    EXPECT_FALSE(log.contains(QLatin1String("-->"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("no cloud address"))) << log.toStdString();
    EXPECT_TRUE(cloud.requests().isEmpty());
}

TEST_F(HttpManagerTest, APeerThatStopsTakingTheBodyEndsTheUploadWithATimeOut)
{
    // Needed before the request: the end comes from a time-out, since the peer neither reads nor
    // closes.
    shortTimeOuts();
    // Listens but never reads: the body fills the socket buffers, then its upload stalls for good.
    QTcpServer deaf;
    ASSERT_TRUE(deaf.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/upload").arg(deaf.serverPort());
    // 32 MiB, chosen to be far more than the socket buffers take in; a small body would count as
    // sent although nobody read it.
    const Json params = {{"blob", std::string(32 * 1024 * 1024, 'a')}};

    Outcome outcome;
    const auto future = http().requestLabelHttp(
            url, QString(), HttpMethod::Post, params, outcome.onData(), outcome.onError());
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(outcome.successCalls, 0);
    EXPECT_EQ(outcome.errorCalls, 1);
    // Which time-out ends it depends on whether the first bytes were reported as sent.
    EXPECT_TRUE(outcome.code == -1 || outcome.code == -2) << outcome.code;
    // Both possible messages, "connectTimeout" and "receiveTimeout", end this way.
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Timeout"))) << outcome.message.toStdString();
}

// A reply nested deeper than any record is unreadable: written out for the log or the error message, it
// recursed once per level and overflowed the stack.
TEST_F(HttpManagerTest, AReplyNestedTooDeeplyIsAnErrorNotACrash)
{
    const int depth = 300000;
    FakeReply reply = FakeReply::json(nullptr);
    // Written as plain text, 300000 opening and as many closing brackets. Building the value and
    // dumping it would recurse as deeply here as it once did in the client.
    reply.body = QByteArray(depth, '[') + QByteArray(depth, ']');
    cloud.route(QStringLiteral("/label/template/industry/v1/groups"), reply);
    Outcome outcome;
    // Waits longer than the other tests, as the body is large and takes time to read.
    ASSERT_TRUE(waitFor(http().get(QStringLiteral("template/industry/v1/groups"),
                                   nullptr,
                                   outcome.onData(),
                                   outcome.onError()),
                        20000));
    EXPECT_EQ(outcome.successCalls, 0);
    EXPECT_EQ(outcome.errorCalls, 1);
    // The same code as for any other body that cannot be read.
    EXPECT_EQ(outcome.code, -3);
    EXPECT_FALSE(logLines.isEmpty());
}

TEST_F(HttpManagerTest, CustomRequestHandsTheBodyOverWithoutEnvelope)
{
    FakeCloud plain(FakeCloud::Kind::Plain);
    // In an envelope, code 7 would be a service failure. Here it is just a field, and the body
    // arrives whole.
    plain.route(QStringLiteral("/raw"), FakeReply::json(Json::parse(R"({"code":7,"x":[1]})")));
    Outcome outcome;
    ASSERT_TRUE(waitFor(http().requestCustomHttp(plain.url(QStringLiteral("/raw")),
                                                 HttpMethod::Post,
                                                 nullptr,
                                                 outcome.onData(),
                                                 outcome.onError(),
                                                 true)));
    EXPECT_EQ(outcome.successCalls, 1);
    EXPECT_EQ(outcome.data.dump(), R"({"code":7,"x":[1]})");

    Outcome missing;
    ASSERT_TRUE(waitFor(http().requestCustomHttp(plain.url(QStringLiteral("/gone")),
                                                 HttpMethod::Get,
                                                 nullptr,
                                                 missing.onData(),
                                                 missing.onError())));
    // The status is still judged: a 404 ends in the error callback with its reason phrase.
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.message, QStringLiteral("Not Found"));
}

// Run only by the test below, in a child process: the program ends with a request under way.
TEST(HttpManagerChildTest, DISABLED_EndWithARequestUnderWay)
{
    // Stays until the application object deletes it, after the clients went.
    auto* cloud = new FakeCloud(FakeCloud::Kind::Plain);
    // The parent ties the server's life to the application object, so it is still there while the
    // clients close.
    cloud->setParent(QCoreApplication::instance());
    FakeReply silent;
    // The server takes the request and never answers, so the request stays open for as long as the
    // process runs.
    silent.mode = FakeReply::Mode::Silent;
    cloud->route(QStringLiteral("/label/hold"), silent);
    // This test has no fixture, so it installs the environment and the settings on its own, before
    // the client is used.
    CloudEnv::install(std::make_unique<TestEnvironment>());
    HttpSettings settings;
    settings.baseUrl = cloud->url(QStringLiteral("/label/"));
    // A full minute for both, so no time-out ends the request before the program does.
    settings.connectTimeoutMs = 60000;
    settings.receiveTimeoutMs = 60000;
    HttpManager& client = HttpManager::getInstance();
    client.setSettings(settings);
    const auto tellWhenEnded = [](QObject* object, const char* name) {
        // Connected without a receiver, so it works until the object itself is gone. `name` points
        // to a string literal, which is still valid that late.
        QObject::connect(object, &QObject::destroyed, [name] {
            std::printf("%s ended %s\n",
                        name,
                        QCoreApplication::instance() != nullptr ? "while the application lived"
                                                                : "after the application");
            // The process is about to end; flushing at once makes sure the parent gets the line.
            std::fflush(stdout);
        });
    };
    tellWhenEnded(&client, "client");
    // Fetching the upload client here makes it exist, so that its end can be watched too.
    tellWhenEnded(&UploadUtil::storage(), "upload client");
    (void)client.get(
            QStringLiteral("hold"),
            nullptr,
            [](const Json&) {
                std::printf("callback ran\n");
                return true;
            },
            [](int, const QString&) { std::printf("callback ran\n"); });
    // Waits until the server has seen the request; otherwise the program might end before anything
    // was under way. The test then returns with the request still open.
    ASSERT_TRUE(waitUntil([cloud] { return cloud->requests().size() == 1; }));
}

// The network clients go while the application object still delivers events, so their thread frees what
// requests still under way hold; such a request ends without its callbacks and is logged.
TEST(HttpManagerEndTest, ClientsEndWhileTheApplicationLivesAndDropTheirRequests)
{
    QProcess child;
    // One stream for both channels, so a single read finds the printed lines and the log.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again. The filter picks the one test, and the second flag is
    // needed because names with DISABLED_ are otherwise skipped.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HttpManagerChildTest.DISABLED_EndWithARequestUnderWay"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    // Twice the child's own time-outs of 60 seconds, so a child that waits for them still finishes
    // and is judged by its output.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // A crash shows here; a failed test in the child shows in the exit code below.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    // Under the sanitizers this also says nothing was left behind.
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // A filter that matches nothing would also exit with 0, so the count of one test is checked.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    EXPECT_TRUE(output.contains("client ended while the application lived")) << output.constData();
    EXPECT_TRUE(output.contains("upload client ended while the application lived")) << output.constData();
    // The dropped request leaves this one line in the log, in place of a callback.
    EXPECT_TRUE(output.contains("/label/hold: the client is closing")) << output.constData();
    // The callers may be gone by then, so neither the data nor the error callback may run.
    EXPECT_FALSE(output.contains("callback ran")) << output.constData();
}

} // namespace
} // namespace orv
