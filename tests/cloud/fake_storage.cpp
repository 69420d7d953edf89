/*
 * Serves token requests, form uploads, resumable uploads and public downloads from memory. The
 * handler installed by the constructor lets `interfere` reply first, sends part uploads to
 * `holdPart` and passes the rest to `answer`. A resumable upload runs init, parts, complete over
 * its entry in `m_uploads`; `complete` and `form` both end by putting the bytes into `m_objects`,
 * where the public address finds them. Uploads need a token that `issueToken` of this same object
 * made for the right bucket. Part replies are worked out on arrival but sent later, once the timer
 * has seen the server quiet for a while.
 */
#include "fake_storage.h"

#include "base/time_utils.h"

#include <QCryptographicHash>
#include <QTimer>

namespace orv {

namespace {

using Json = nlohmann::ordered_json;

FakeReply refuse(int status, const char* error)
{
    FakeReply reply = FakeReply::json(Json{{"error", error}});
    reply.status = status;
    reply.reason = "Refused";
    return reply;
}

QString decodedKey(const QString& encoded)
{
    // Text that is not valid base64url gives a null string instead of a partly decoded key.
    const auto bytes = QByteArray::fromBase64Encoding(
            encoded.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

QString hashOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The fields of a multipart/form-data body by name; the file field's bytes as they came.
QHash<QByteArray, QByteArray> formFields(const FakeRequest& request)
{
    // Without a boundary in the content type the result is empty, which `form` then refuses as a
    // bad token.
    QHash<QByteArray, QByteArray> fields;
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return fields;
    // The boundary is taken as all that follows "boundary=" (9 characters), so it has to be the
    // last parameter and stand there just as in the body: "boundary=abc" looks for "--abc".
    const QByteArray delimiter = "--" + type.mid(at + 9);
    const QByteArray& body = request.body;
    qsizetype from = body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        // A delimiter followed by "--" closes the body; no further field comes after it.
        if (body.mid(from, 2) == "--")
            break;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", from);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd);
        // A field without a complete head or a following delimiter ends the reading; the fields
        // found before it are kept.
        if (headEnd < 0 || next < 0)
            break;
        const QByteArray head = body.mid(from, headEnd - from);
        const qsizetype nameAt = head.indexOf("name=\"");
        if (nameAt >= 0) {
            const qsizetype nameEnd = head.indexOf('"', nameAt + 6);
            // The value starts after the four bytes of the blank line and stops before the line
            // break that belongs to the next delimiter, so line breaks inside a file survive. An
            // empty value has `next` at `headEnd` + 4 and a length of 0.
            fields.insert(head.mid(nameAt + 6, nameEnd - nameAt - 6),
                          body.mid(headEnd + 4, next - headEnd - 4));
        }
        // Skips the line break, so `from` stands on the delimiter again, as the top of the loop
        // expects.
        from = next + 2;
    }
    return fields;
}

} // namespace

FakeStorage::FakeStorage()
{
    // With the three quiet polls that `releaseWhenQuiet` asks for, held parts wait at least about
    // 150 ms.
    m_watching.setInterval(50);
    connect(&m_watching, &QTimer::timeout, this, &FakeStorage::releaseWhenQuiet);
    m_server.setAsyncHandler([this](const FakeRequest& request, FakeCloud::Respond respond) {
        // Asked before any routing, so a test can replace the reply to a token request as well as
        // to an upload.
        if (interfere) {
            if (std::optional<FakeReply> instead = interfere(request)) {
                respond(*instead);
                return;
            }
        }
        const QStringList path = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "/buckets/B/objects/K/uploads/U/3" splits into seven pieces: the bucket at 1, the
        // encoded key at 3, the upload id at 5 and the part number at 6.
        if (request.method == "PUT" && path.size() == 7 && path.at(0) == u"buckets"
            && path.at(4) == u"uploads") {
            holdPart(request, path, std::move(respond));
            return;
        }
        respond(answer(request));
    });
    // `bucket` and `expires` are read when a request comes in, so a test may change them after
    // construction and the next token follows.
    tokenReply = [this](const FakeRequest& request) {
        const qint64 deadline = TimeUtils::currentTimeMillis() / 1000 + 3600;
        return FakeReply::json(
                Json{{"LIST",
                      Json::array({{{"SESSIONID", request.param(QStringLiteral("SESSIONID")).toStdString()},
                                    {"EXPIRES", expires.toStdString()},
                                    {"CREATE_TIME", "2024-01-01 00:00:00"},
                                    {"TOKEN", issueToken(bucket, deadline).toStdString()}}})}});
    };
}

UploadSettings FakeStorage::settings() const
{
    UploadSettings settings;
    settings.tokenServiceUrl = m_server.url(QStringLiteral("/apptemp/gettoken.do"));
    settings.sessionId = QStringLiteral("TEST_SESSION01");
    // Ends in a slash because `publicUrl` appends the key with nothing between.
    settings.publicBaseUrl = m_server.url(QStringLiteral("/pub/")).toString();
    settings.uploadHost = m_server.url();
    return settings;
}

QString FakeStorage::publicUrl(const QString& key) const
{
    return settings().publicBaseUrl + key;
}

QString FakeStorage::issueToken(const QString& tokenBucket, qint64 deadlineSeconds)
{
    // The token is three pieces joined by colons: a fixed text, a running number and the policy.
    // The number keeps two tokens for the same bucket and deadline distinct, and the base64url
    // alphabet has no colon, so `tokenAccepted` can split the pieces again.
    const QByteArray policy = QByteArray::fromStdString(
            Json{{"scope", tokenBucket.toStdString()}, {"deadline", deadlineSeconds}}.dump());
    const QString token =
            QStringLiteral("test-access-key:")
            + QString::fromLatin1(QByteArray::number(++m_issued).toBase64(QByteArray::Base64UrlEncoding))
            + QLatin1Char(':') + QString::fromLatin1(policy.toBase64(QByteArray::Base64UrlEncoding));
    m_tokens.insert(token);
    return token;
}

int FakeStorage::tokenRequests() const
{
    int count = 0;
    for (const FakeRequest& request : m_server.requests())
        count += request.path == u"/apptemp/gettoken.do" ? 1 : 0;
    return count;
}

bool FakeStorage::tokenAccepted(const QString& token, const QString& tokenBucket) const
{
    // Only token texts handed out by `issueToken` get past this; a well-formed one made elsewhere
    // is refused.
    if (!m_tokens.contains(token))
        return false;
    const auto policy = QByteArray::fromBase64Encoding(token.section(QLatin1Char(':'), 2).toLatin1(),
                                                       QByteArray::Base64UrlEncoding);
    // Parsing without exceptions turns unreadable text into a value that is no object, which
    // counts as refused.
    const Json parsed = Json::parse(policy.decoded.toStdString(), nullptr, false);
    return parsed.is_object() && parsed.value("scope", std::string()) == tokenBucket.toStdString();
}

FakeReply FakeStorage::answer(const FakeRequest& request)
{
    const QStringList path = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (request.path == u"/apptemp/gettoken.do" && request.method == "POST")
        return tokenReply(request);
    if (request.path == u"/" && request.method == "POST")
        return form(request);
    if (request.method == "GET" && path.value(0) == u"pub") {
        // Drops "/pub/" (5 characters) and keeps the rest whole, since a key may itself contain
        // slashes.
        const QString key = QUrl::fromPercentEncoding(request.path.mid(5).toLatin1());
        if (!m_objects.contains(key))
            return FakeReply::text(404, "Not Found", {});
        FakeReply reply = FakeReply::text(200, "OK", m_objects.value(key));
        reply.contentType = "application/octet-stream";
        return reply;
    }
    if (path.value(0) == u"buckets" && path.value(2) == u"objects" && path.value(4) == u"uploads") {
        const QString key = decodedKey(path.value(3));
        const QByteArray authorization = request.headers.value("authorization");
        // The token is checked before the method and the path length, so a bad one gets 401
        // whatever the request wants. "UpToken " is 8 characters long.
        if (!authorization.startsWith("UpToken ")
            || !tokenAccepted(QString::fromUtf8(authorization.mid(8)), path.value(1)))
            return refuse(401, "bad token");
        // Five pieces end at "uploads" and open an upload; a sixth is the id of the upload to
        // finish.
        if (request.method == "POST" && path.size() == 5)
            return init(request, path.value(1));
        if (request.method == "POST" && path.size() == 6)
            return complete(request, path.value(5), key);
    }
    return FakeReply::text(404, "Not Found", {});
}

FakeReply FakeStorage::form(const FakeRequest& request)
{
    const QHash<QByteArray, QByteArray> fields = formFields(request);
    // The form address names no bucket, so the token is held against the current `bucket`.
    if (!fields.contains("token") || !tokenAccepted(QString::fromUtf8(fields.value("token")), bucket))
        return refuse(401, "bad token");
    if (!fields.contains("key") || !fields.contains("file"))
        return refuse(400, "missing field");
    const QString key = QString::fromUtf8(fields.value("key"));
    const QByteArray& content = fields.value("file");
    // A second upload under the same key replaces the object, while `m_stored` gains another
    // entry.
    m_objects.insert(key, content);
    m_stored.append(Stored{key, true, content.size()});
    return FakeReply::json(Json{{"hash", hashOf(content).toStdString()}, {"key", key.toStdString()}});
}

FakeReply FakeStorage::init(const FakeRequest&, const QString&)
{
    const QString uploadId = QStringLiteral("up%1").arg(m_uploads.size() + 1);
    // The empty entry is what makes the id known: parts and completions for an id without one are
    // answered with 612.
    m_uploads.insert(uploadId, {});
    return FakeReply::json(Json{{"uploadId", uploadId.toStdString()}, {"expireAt", 1}});
}

void FakeStorage::holdPart(const FakeRequest& request, const QStringList& path, FakeCloud::Respond respond)
{
    const QByteArray authorization = request.headers.value("authorization");
    const QString uploadId = path.at(5);
    const int number = path.at(6).toInt();
    FakeReply reply;
    if (!authorization.startsWith("UpToken ")
        || !tokenAccepted(QString::fromUtf8(authorization.mid(8)), path.at(1))) {
        reply = refuse(401, "bad token");
    } else if (!m_uploads.contains(uploadId)) {
        reply = refuse(612, "no such uploadId");
    } else {
        // A part sent again under the same number replaces the earlier bytes; `m_parts` lists both
        // arrivals.
        m_uploads[uploadId].insert(number, request.body);
        m_parts.append(Part{uploadId, number, request.body.size()});
        // `complete` builds the same text again to compare, for example "etag-up1-2" for part 2 of
        // "up1".
        reply = FakeReply::json(
                Json{{"etag", QStringLiteral("etag-%1-%2").arg(uploadId).arg(number).toStdString()},
                     {"md5", hashOf(request.body).toStdString()}});
    }
    // Refused parts are held and counted like accepted ones.
    m_held.append({std::move(respond), reply});
    m_maxInFlight = std::max(m_maxInFlight, int(m_held.size()));
    // A running timer is left alone; restarting it with each part would push the next poll further
    // away.
    if (!m_watching.isActive())
        m_watching.start();
}

void FakeStorage::releaseWhenQuiet()
{
    // Held until no other request is on its way, so every part the client sends at once is counted.
    if (m_server.requestsArriving() > 0) {
        // The quiet polls must be consecutive: after quiet, quiet, busy it takes three more quiet
        // ones.
        m_quietPolls = 0;
        return;
    }
    if (++m_quietPolls < 3)
        return;
    // Reset and stopped before the replies go out, so a part that arrives because of them can
    // start a new watch.
    m_quietPolls = 0;
    m_watching.stop();
    releaseParts();
}

void FakeStorage::releaseParts()
{
    // The list is emptied first, so a part arriving during the loop joins the next batch and does
    // not disturb this one.
    const auto held = std::exchange(m_held, {});
    for (const auto& [respond, reply] : held)
        respond(reply);
}

FakeReply FakeStorage::complete(const FakeRequest& request, const QString& uploadId, const QString& key)
{
    if (!m_uploads.contains(uploadId))
        return refuse(612, "no such uploadId");
    const Json body = request.json();
    if (!body.is_object() || !body.contains("parts") || !body["parts"].is_array())
        return refuse(400, "no parts");
    // Recorded before the parts are checked, so a list that is refused below shows up in
    // `completions()` too.
    m_completions.append(body["parts"]);
    const QHash<int, QByteArray>& received = m_uploads.value(uploadId);
    QByteArray content;
    // The object is put together in the order of the client's list, not by part number: a list of
    // 2, 1 stores the bytes of part 2 first.
    for (const Json& part : body["parts"]) {
        const int number = part.value("partNumber", 0);
        const QString etag = QString::fromStdString(part.value("etag", std::string()));
        // A refusal leaves the upload in place, so its parts are still there for another complete
        // call.
        if (!received.contains(number) || etag != QStringLiteral("etag-%1-%2").arg(uploadId).arg(number))
            return refuse(400, "bad part");
        content += received.value(number);
    }
    // The id is spent after success; repeating the call gets 612.
    m_uploads.remove(uploadId);
    m_objects.insert(key, content);
    m_stored.append(Stored{key, false, content.size()});
    return FakeReply::json(Json{{"hash", hashOf(content).toStdString()}, {"key", key.toStdString()}});
}

} // namespace orv
