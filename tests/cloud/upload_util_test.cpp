/*
 * Follows an upload from token to stored object against a fake storage service. A token is
 * fetched, cached with an expiry counted from its arrival, and used for a put that travels as one
 * form or as init, parts and completion, depending on size. The first tests take the token and its
 * policy alone; the others go through upload(), UploadUtil or FeedbackUtils and then inspect what
 * the fake recorded. The token and settings are static state of UploadUtil, so a test that needs a
 * new token request calls resetToken() first. The hooks interfere and tokenReply replace the
 * fake's normal answers to provoke failures.
 */
#include "cloud/upload_util.h"

#include "base/time_utils.h"
#include "cloud/feedback_utils.h"
#include "cloud/qiniu_token.h"
#include "storage_fixture.h"
#include "store/sp_utils.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// Both the size of a full part and the limit from which a file goes up in parts, so test sizes are
// built from it to sit exactly on either side.
constexpr qint64 kPart = QiNiuStorage::kPartSize;

TEST(QiNiuTokenTest, ExpiryCountsFromArrivalLessTenSeconds)
{
    const struct
    {
        const char* expires;
        // Expected expireTime minus arrival. "20" gives 20,000 - 10,000 = 10,000 ms; an unreadable
        // text gives 10,000 - 10,000 = 0.
        qint64 afterArrivalMs;
    } cases[] = {
            {"3600", 3'590'000}, // the service's validity less the 10 s margin
            {"abc", 0},          // unreadable: 10 s less the margin, so never reused
            {"", 0},
            {" 60", 0}, // not plain digits
            {"-5", 0},
            {"20", 10'000},
    };

    const qint64 arrival = 1'700'000'000'000;
    // The clock is set in microseconds while token times are milliseconds, hence the factor of
    // 1000 here and below.
    TimeUtils::ScopedClock clock(arrival * 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        QiNiuToken token;
        token.EXPIRES = QString::fromLatin1(c.expires);
        // The expiry is worked out from EXPIRES at this call, so the field has to be filled before
        // it.
        token.setArrival(arrival);
        EXPECT_EQ(token.expireTime, arrival + c.afterArrivalMs);
        // At arrival only a readable validity makes it usable.
        EXPECT_EQ(token.isValid(), c.afterArrivalMs > 0);
        clock.set((arrival + c.afterArrivalMs) * 1000);
        EXPECT_FALSE(token.isValid()) << "invalid from the expiry instant on";
        // Back to arrival, so that the next case's first isValid() is asked at that moment and not
        // at this case's expiry.
        clock.set(arrival * 1000);
    }
}

TEST(QiNiuTokenTest, ReadsTheServicesRecordAndItsPutPolicy)
{
    const Json json = {{"SESSIONID", "S"}, {"EXPIRES", "3600"}, {"CREATE_TIME", "c"}, {"TOKEN", "t"}};
    const auto token = QiNiuToken::fromJson(json);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->TOKEN, QStringLiteral("t"));
    // Comparing the dump as text relies on ordered_json keeping insertion order. expireTime is
    // null because setArrival() has not been called on this token.
    EXPECT_EQ(token->toJson().dump(),
              R"({"SESSIONID":"S","EXPIRES":"3600","CREATE_TIME":"c","TOKEN":"t","expireTime":null})");
    // The type is checked and not converted: 3600 as a number is refused although "3600" as text
    // is accepted.
    EXPECT_FALSE(QiNiuToken::fromJson(Json{{"EXPIRES", 3600}})) << "a number where a text belongs";

    // An upload token is three fields joined by colons, the last being the policy JSON in URL-safe
    // base64. The bucket is the part of scope before its colon, here "labels".
    const QByteArray policy = R"({"scope":"labels:some/key","deadline":1700000000})";
    const auto read = PutPolicy::fromToken(
            QStringLiteral("ak:sig:") + QString::fromLatin1(policy.toBase64(QByteArray::Base64UrlEncoding)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bucket, QStringLiteral("labels"));
    EXPECT_EQ(read->deadline, 1700000000);
    // Exactly three fields are needed: the empty text and "ak:sig" have too few and "a:b:c:d" too
    // many. The other two have three, but the last yields no usable policy.
    for (const char* bad : {"", "ak:sig", "ak:sig:!!!", "ak:sig:e30", "a:b:c:d"})
        EXPECT_FALSE(PutPolicy::fromToken(QLatin1String(bad))) << bad;
}

TEST_F(StorageTest, BelowFourMebibytesOneFormRequestFromThereParts)
{
    const QByteArray small = patternBytes(kPart - 1);
    const QByteArray exact = patternBytes(kPart);
    const FileOutcome one = upload({writeFile(QStringLiteral("small"), small), QStringLiteral("small.bin")});
    EXPECT_EQ(one.code, 0);
    EXPECT_EQ(one.key, QStringLiteral("small.bin"));
    const FileOutcome two = upload({writeFile(QStringLiteral("exact"), exact), QStringLiteral("exact.bin")});
    EXPECT_EQ(two.code, 0);
    EXPECT_EQ(two.key, QStringLiteral("exact.bin"));

    // A fatal check, because the entries are indexed next.
    ASSERT_EQ(storage.stored().size(), 2);
    EXPECT_TRUE(storage.stored().at(0).form) << "4,194,303 bytes in one request";
    EXPECT_FALSE(storage.stored().at(1).form) << "4,194,304 bytes in parts";
    // A file of exactly one part size gives a single full part, with no empty second part after
    // it.
    ASSERT_EQ(storage.parts().size(), 1);
    EXPECT_EQ(storage.parts().at(0).size, kPart);
    ASSERT_EQ(storage.completions().size(), 1);
    // The completion hands back the etag of each part together with its number, counted from 1.
    EXPECT_EQ(storage.completions().at(0).dump(), R"([{"etag":"etag-up1-1","partNumber":1}])");
    EXPECT_EQ(storage.objects().value(QStringLiteral("small.bin")), small);
    EXPECT_EQ(storage.objects().value(QStringLiteral("exact.bin")), exact);
    EXPECT_EQ(storage.tokenRequests(), 1) << "the second put reuses the valid token";
}

TEST_F(StorageTest, PartsGoUpInOrderWithAtMostFiveInFlight)
{
    // 5 * 4,194,304 + 1000 = 20,972,520 bytes: five full parts and a sixth of 1000 bytes. That is
    // one part more than may be in flight, so the limit is really put to use.
    const QByteArray bytes = patternBytes(5 * kPart + 1000);
    const FileOutcome outcome =
            upload({writeFile(QStringLiteral("big"), bytes), QStringLiteral("big.bin")}, 60000);
    ASSERT_EQ(outcome.code, 0);
    ASSERT_EQ(storage.parts().size(), 6);
    QList<int> numbers;
    QList<qsizetype> sizes;
    for (const FakeStorage::Part& part : storage.parts()) {
        numbers << part.number;
        sizes << part.size;
    }
    // Parts travel side by side and may be recorded in any order, so only the set of numbers is
    // compared here. Order matters in the completion.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), kPart), 5);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 1000), 1);
    // Equality checks both sides: a higher count would break the limit, a lower one would mean
    // that parts wait without need.
    EXPECT_EQ(storage.maxPartsInFlight(), 5);
    ASSERT_EQ(storage.completions().size(), 1);
    // JSON arrays compare element by element, so a completion listing the parts in order of
    // arrival could fail here.
    Json expected = Json::array();
    for (int n = 1; n <= 6; ++n)
        expected.push_back({{"etag", "etag-up1-" + std::to_string(n)}, {"partNumber", n}});
    EXPECT_EQ(storage.completions().at(0), expected) << "every part, in order";
    EXPECT_EQ(storage.objects().value(QStringLiteral("big.bin")), bytes);
}

TEST_F(StorageTest, TokensAreReusedUntilTheyExpireAndAnUnreadableExpiryIsNeverReused)
{
    // Opens the preferences in the test's own directory, so that a token written there would show
    // up in the file read at the end.
    SpUtils::initWithFile(dir.filePath(QStringLiteral("prefs.ini")));
    const qint64 now = TimeUtils::currentTimeMillis();
    // Starts at the real time and then stands still, so the expiry can be compared to the
    // millisecond.
    TimeUtils::ScopedClock clock(now * 1000);
    const UploadFile file{writeFile(QStringLiteral("a"), "abc"), QStringLiteral("a.txt")};
    ASSERT_EQ(upload(file).code, 0);
    ASSERT_TRUE(UploadUtil::currentToken());
    EXPECT_EQ(UploadUtil::currentToken()->expireTime, now + 3'590'000);
    const FakeRequest asked = storage.server().requests().first();
    EXPECT_EQ(asked.method, "POST");
    // The whole list is compared, so the session id is the only parameter the token request may
    // carry.
    EXPECT_EQ(asked.paramKeys(), QStringList{QStringLiteral("SESSIONID")});
    EXPECT_EQ(asked.param(QStringLiteral("SESSIONID")), QStringLiteral("TEST_SESSION01"));

    // One millisecond before the expiry the cached token still serves. At 3,590,000 ms it no
    // longer does, and the count rises from 1 to 2.
    clock.set((now + 3'589'999) * 1000);
    ASSERT_EQ(upload(file).code, 0);
    EXPECT_EQ(storage.tokenRequests(), 1);
    clock.set((now + 3'590'000) * 1000);
    ASSERT_EQ(upload(file).code, 0);
    EXPECT_EQ(storage.tokenRequests(), 2) << "expired: a new token";

    storage.expires = QStringLiteral("abc");
    clock.set(now * 1000);
    // With the clock set back, the token from the second request would be valid again and hide the
    // new validity, so it is dropped.
    UploadUtil::resetToken();
    ASSERT_EQ(upload(file).code, 0);
    ASSERT_EQ(upload(file).code, 0);
    // Two requests from before, plus one for each of the last two uploads.
    EXPECT_EQ(storage.tokenRequests(), 4) << "a token whose expiry cannot be read is asked for again";

    // Nothing reads a stored token back, so none is written.
    SpUtils::close();
    QFile prefs(dir.filePath(QStringLiteral("prefs.ini")));
    // A file that cannot be opened counts as empty, which also means that no token was written.
    const QByteArray written = prefs.open(QIODevice::ReadOnly) ? prefs.readAll() : QByteArray();
    EXPECT_FALSE(written.contains("QiNiuToken"));
    EXPECT_FALSE(written.contains("test-access-key"));
}

TEST_F(StorageTest, ATokenReplyWithoutAUsableEntryFailsTheUpload)
{
    const struct
    {
        const char* name;
        FakeReply reply;
        // What getToken() reports. upload() does not pass it on: it answers -1 with one fixed text
        // in each of these cases.
        int code;
        const char* message;
    } cases[] = {
            {"no LIST", FakeReply::json(Json{{"OTHER", 1}}), -1, "get token response data is null"},
            {"empty LIST",
             FakeReply::json(Json{{"LIST", Json::array()}}),
             -1,
             "get token response data is null"},
            {"null entry",
             FakeReply::json(Json{{"LIST", Json::array({nullptr})}}),
             -1,
             "get token response data is null"},
            {"no TOKEN",
             FakeReply::json(Json{{"LIST", Json::array({{{"EXPIRES", "60"}}})}}),
             -1,
             "get token response data is null"},
            {"no EXPIRES",
             FakeReply::json(Json{{"LIST", Json::array({{{"TOKEN", "t"}}})}}),
             -1,
             "get token response data is null"},
            {"EXPIRES a number",
             FakeReply::json(Json{{"LIST", Json::array({{{"TOKEN", "t"}, {"EXPIRES", 60}}})}}),
             -1,
             "get token response data is null"},
            {"service down", FakeReply::text(503, "Service Unavailable", "down"), 503, "Service Unavailable"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid cached token would be used without asking, and the reply under test would never
        // be fetched.
        UploadUtil::resetToken();
        storage.tokenReply = [&c](const FakeRequest&) { return c.reply; };
        std::optional<std::pair<int, QString>> failure;
        UploadUtil::getToken({}, [&failure](int code, const QString& message) { failure = {code, message}; });
        ASSERT_TRUE(waitUntil([&failure] { return failure.has_value(); }));
        EXPECT_EQ(failure->first, c.code);
        EXPECT_EQ(failure->second, QLatin1String(c.message));

        // The same reply seen one level up: even the 503 becomes -1 with the text for "getting the
        // token failed". The key is still filled in, so a caller can tell which file it was.
        const FileOutcome outcome = upload({writeFile(QStringLiteral("f"), "x"), QStringLiteral("f.txt")});
        EXPECT_EQ(outcome.code, -1);
        EXPECT_EQ(outcome.key, QStringLiteral("f.txt"));
        EXPECT_EQ(outcome.error, QString::fromUtf8("获取七牛云token失败"));
        EXPECT_FALSE(UploadUtil::currentToken());
    }
    // Without a token no put reaches the storage, in any of the cases.
    EXPECT_TRUE(storage.stored().isEmpty());
}

TEST_F(StorageTest, ABatchKeepsItsOrderAndMarksTheFailedPut)
{
    storage.interfere = [](const FakeRequest& request) -> std::optional<FakeReply> {
        // Form requests go to "/" and carry the key in their body, so this refuses the second file
        // alone. nullopt leaves the other requests, the token's included, to the fake's normal
        // answer.
        if (request.path == u"/" && request.body.contains("second.png"))
            return FakeReply::text(403, "Forbidden", R"({"error":"no"})");
        return std::nullopt;
    };
    const QList<UploadFile> files{{writeFile(QStringLiteral("1"), "one"), QStringLiteral("first.png")},
                                  {writeFile(QStringLiteral("2"), "two"), QStringLiteral("second.png")},
                                  {writeFile(QStringLiteral("3"), "three"), QStringLiteral("third.png")}};
    std::optional<QStringList> keys;
    // A separate flag, because the keys are optional and may be absent even when the callback has
    // run.
    bool done = false;
    UploadUtil::uploadFiles(files,
                            [&](const std::optional<QStringList>& got, const std::optional<QString>& error) {
                                keys = got;
                                done = true;
                                // One refused put is not an error of the batch; it shows only as
                                // an empty entry among the keys.
                                EXPECT_FALSE(error);
                            });
    ASSERT_TRUE(waitUntil([&done] { return done; }, 20000));
    ASSERT_TRUE(keys);
    // The empty string holds the failed file's place, so keys.at(i) still belongs to files.at(i).
    EXPECT_EQ(*keys, (QStringList{QStringLiteral("first.png"), QString(), QStringLiteral("third.png")}));
    // The count covers the entries, the empty one included: 3, not 2.
    EXPECT_TRUE(logLines.contains(QStringLiteral("_upload#result=3")));
    EXPECT_TRUE(logLines.contains(QStringLiteral("QiNiuStorage file=second.png ,error= HTTP 403: no")));

    // An empty batch still asks for a token when none is valid, then succeeds with no keys.
    UploadUtil::resetToken();
    const int asked = storage.tokenRequests();
    done = false;
    UploadUtil::uploadFiles({}, [&](const std::optional<QStringList>& got, const std::optional<QString>&) {
        keys = got;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&done] { return done; }));
    // Matches only an optional that holds an empty list; nullopt would fail. The three keys of the
    // first batch are still in the variable, so the callback must have replaced them.
    EXPECT_EQ(keys, QStringList());
    EXPECT_EQ(storage.tokenRequests(), asked + 1);
}

TEST_F(StorageTest, RefusedCutStalledOrUnreadablePutsFailWithTheirKey)
{
    StorageSettings patient = UploadUtil::storage().settings();
    // Changed on a copy of the current settings, so the rest stay as they are. The short limit
    // lets the cases in which the server never answers end after 600 ms.
    patient.idleTimeoutMs = 600;
    UploadUtil::storage().setSettings(patient);

    const struct
    {
        const char* name;
        // Chooses the path: 10 bytes go as a form, kPart as one part, 2 * kPart as two parts.
        qint64 size;
        std::function<std::optional<FakeReply>(const FakeRequest&)> interfere;
    } cases[] = {
            {"form refused",
             10,
             [](const FakeRequest&) { return FakeReply::text(401, "Unauthorized", "{}"); }},
            {"form cut",
             10,
             [](const FakeRequest&) {
                 // Read whole, this body would report success. The connection closes in the middle
                 // of it, so the put must fail instead of trusting what arrived.
                 FakeReply reply = FakeReply::json(Json{{"key", "k"}});
                 reply.mode = FakeReply::Mode::CloseMidBody;
                 return reply;
             }},
            {"form stalled",
             10,
             [](const FakeRequest&) {
                 FakeReply reply;
                 // Nothing is ever answered, so the idle timeout is what ends this request.
                 reply.mode = FakeReply::Mode::Silent;
                 return reply;
             }},
            {"form without key",
             10,
             [](const FakeRequest&) {
                 // A well-formed reply without "key" is not taken as a successful put.
                 return FakeReply::json(Json{{"hash", "h"}});
             }},
            {"init refused",
             kPart,
             [](const FakeRequest& r) -> std::optional<FakeReply> {
                 // Matches the init request alone: the later requests of a parts upload have more
                 // path after "/uploads".
                 if (r.path.endsWith(u"/uploads"))
                     return FakeReply::text(500, "Server Error", "{}");
                 return std::nullopt;
             }},
            {"a part refused",
             2 * kPart,
             [](const FakeRequest& r) -> std::optional<FakeReply> {
                 // Part 1 is let through, which shows that one refused part is enough to fail the
                 // file.
                 if (r.method == "PUT" && r.path.endsWith(u"/2"))
                     return FakeReply::text(406, "Not Acceptable", R"({"error":"hash not match"})");
                 return std::nullopt;
             }},
            {"a part stalled",
             2 * kPart,
             [](const FakeRequest& r) -> std::optional<FakeReply> {
                 // The mirror of the case before: part 2 may succeed, yet the silent part 1 still
                 // fails the file.
                 if (r.method != "PUT" || !r.path.endsWith(u"/1"))
                     return std::nullopt;
                 FakeReply reply;
                 reply.mode = FakeReply::Mode::Silent;
                 return reply;
             }},
            {"complete refused",
             kPart,
             [](const FakeRequest& r) -> std::optional<FakeReply> {
                 // Matches the completion: the init path has no slash after "/uploads", and the
                 // parts are sent with PUT.
                 if (r.method == "POST" && r.path.contains(u"/uploads/"))
                     return FakeReply::text(400, "Bad Request", R"({"error":"bad part"})");
                 return std::nullopt;
             }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage.interfere = [&c](const FakeRequest& request) -> std::optional<FakeReply> {
            // Token requests pass untouched, so the failure falls on the put and not on getting
            // the token, which would give a different error text.
            if (request.path == u"/apptemp/gettoken.do")
                return std::nullopt;
            return c.interfere(request);
        };
        const FileOutcome outcome =
                upload({writeFile(QStringLiteral("f"), patternBytes(c.size)), QStringLiteral("k.bin")});
        EXPECT_EQ(outcome.code, -1);
        EXPECT_EQ(outcome.key, QStringLiteral("k.bin"));
        // The fixed text for "upload failed", the same whatever the cause was.
        EXPECT_EQ(outcome.error, QString::fromUtf8("上传失败"));
    }
    EXPECT_FALSE(storage.objects().contains(QStringLiteral("k.bin")));

    // A missing file and a token past its deadline fail before anything is sent.
    storage.interfere = {};
    const int requests = int(storage.server().requests().size());
    EXPECT_EQ(upload({dir.filePath(QStringLiteral("missing")), QStringLiteral("m")}).code, -1);
    const QString expired = storage.issueToken(storage.bucket, 1000);
    std::optional<Result<QString>> put;
    // putFile() takes the token as an argument, so an expired one can be handed in without
    // touching the cached one. The storage layer reads the deadline itself and refuses before
    // sending.
    UploadUtil::storage()
            .putFile({writeFile(QStringLiteral("e"), "e"), QStringLiteral("e")}, expired)
            .then([&put](const Result<QString>& result) { put = result; });
    ASSERT_TRUE(waitUntil([&put] { return put.has_value(); }));
    ASSERT_FALSE(put->ok());
    EXPECT_EQ(put->error().message, QStringLiteral("the upload token has expired"));
    EXPECT_EQ(storage.server().requests().size(), requests) << "the valid token is still current";
}

TEST_F(StorageTest, TheUploadHostAndTokenServiceMustBeHttps)
{
    UploadSettings plain = storage.settings();
    plain.uploadHost = QUrl(QStringLiteral("http://127.0.0.1:9"));
    UploadUtil::setSettings(plain);
    FileOutcome outcome = upload({writeFile(QStringLiteral("f"), "x"), QStringLiteral("f")});
    // The token service is still the fake one, so a token is obtained and the error is that of the
    // put.
    EXPECT_EQ(outcome.error, QString::fromUtf8("上传失败"));
    EXPECT_TRUE(storage.stored().isEmpty());

    // Starts again from the fixture's settings, so the upload host is good and only the token
    // address is plain http.
    plain = storage.settings();
    plain.tokenServiceUrl = QUrl(QStringLiteral("http://127.0.0.1:9/apptemp/gettoken.do"));
    UploadUtil::setSettings(plain);
    // The first half may have left a valid token. It would be used without a request, and the
    // token address would not be tried.
    UploadUtil::resetToken();
    outcome = upload({writeFile(QStringLiteral("f"), "x"), QStringLiteral("f")});
    EXPECT_EQ(outcome.error, QString::fromUtf8("获取七牛云token失败"));
}

TEST_F(StorageTest, PublicAddressesAreTheBaseAndTheEncodedKey)
{
    const QString base = storage.settings().publicBaseUrl;

    // A raw "#" would begin a fragment and a raw "%" an escape, so both are encoded: "1#2%3"
    // becomes "1%232%253". The slash stays, as it separates the levels of the key. Other letters
    // become their UTF-8 bytes.
    const struct
    {
        const char* key;
        const char* address;
    } cases[] = {
            {"a.png", "a.png"},
            {"thumbnail_Box 1#2%3.png", "thumbnail_Box%201%232%253.png"},
            {"logos/v1.png", "logos/v1.png"},
            {"标签.png", "%E6%A0%87%E7%AD%BE.png"},
    };

    for (const auto& c : cases)
        EXPECT_EQ(UploadUtil::getRemoteFileUrl(QString::fromUtf8(c.key)), base + QLatin1String(c.address))
                << c.key;
}

TEST_F(StorageTest, FeedbackPicturesGoUpUnderTheirKeysAndAddressesFollowInOrder)
{
    const qint64 t = 1'700'000'000'123;
    // Stopped, so that the time inside the keys is known exactly.
    TimeUtils::ScopedClock clock(t * 1000);
    AddFeedback feedback;
    // An address already present shows that new ones are appended: two uploads make three entries,
    // and picture i sits at i + 1.
    feedback.pics << QStringLiteral("earlier");
    std::optional<std::pair<bool, AddFeedback>> result;
    FeedbackUtils::uploadFeedbackPic(
            {writeFile(QStringLiteral("p0"), "zero"), writeFile(QStringLiteral("p1"), "one")},
            feedback,
            [&result](bool ok, const AddFeedback& got) {
                result = {ok, got};
            });
    ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }, 20000));
    EXPECT_TRUE(result->first);
    // Each key is the time, the index and a random part, so two reports sent in the same millisecond
    // never share an object.
    ASSERT_EQ(result->second.pics.size(), 3);
    EXPECT_EQ(result->second.pics.at(0), QStringLiteral("earlier"));
    const QList<QByteArray> contents{"zero", "one"};
    for (int i = 0; i < 2; ++i) {
        QString key;
        // The random part makes the key unpredictable, so it is found backwards, as the stored
        // object whose public address equals the returned one. Without a match key stays empty and
        // the checks below fail.
        for (const QString& stored : storage.objects().keys()) {
            if (storage.publicUrl(stored) == result->second.pics.at(i + 1))
                key = stored;
        }
        // Index and time are joined without a separator: for i = 0 the key starts with
        // "velmora_feedback_17000000001230_".
        EXPECT_TRUE(key.startsWith(QStringLiteral("velmora_feedback_") + QString::number(t)
                                   + QString::number(i) + QLatin1Char('_')))
                << key.toStdString();
        EXPECT_TRUE(key.endsWith(QStringLiteral(".png")));
        // Ties the address at i + 1 to the bytes of picture i, so swapped addresses would be
        // noticed.
        EXPECT_EQ(storage.objects().value(key), contents.at(i));
    }

    // No pictures: false at once, nothing asked.
    const int requests = int(storage.server().requests().size());
    // The earlier result would otherwise satisfy the wait below before the new callback has run.
    result.reset();
    FeedbackUtils::uploadFeedbackPic({}, feedback, [&result](bool ok, const AddFeedback& got) {
        result = {ok, got};
    });
    ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }));
    EXPECT_FALSE(result->first);
    // The feedback comes back with its pictures as they were, so a caller can go on using it after
    // false.
    EXPECT_EQ(result->second.pics, feedback.pics);
    EXPECT_EQ(storage.server().requests().size(), requests);
}

} // namespace
} // namespace orv
