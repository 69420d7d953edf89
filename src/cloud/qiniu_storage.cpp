/*
 * Puts local files into object storage and reports each outcome through a future. putFile checks
 * the token's policy, the host and the file before any request goes out, then hands a small file
 * to FormPut and a larger one to PartsPut. Both send through QiNiuStorage::send, which boils a
 * finished reply down to status, body and error text. uploadFile reduces the result to a key or an
 * empty string, and uploadFiles gathers those by position. The state of a running put is kept
 * alive by its reply handlers, not by the storage object.
 */
#include "cloud/qiniu_storage.h"

#include "base/async.h"
#include "base/json_read.h"
#include "base/time_utils.h"
#include "cloud/http_manager.h"
#include "cloud/qiniu_token.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QUuid>

#include <memory>
#include <vector>

namespace orv {

namespace {

using Json = nlohmann::ordered_json;

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// Malformed JSON and JSON that is no object both come back as a null value, which textField then
// treats as having no fields.
Json parseObject(const QByteArray& body)
{
    auto parsed = JsonRead::parse(std::string_view(body.constData(), size_t(body.size())));
    return parsed.ok() && parsed->is_object() ? std::move(parsed).value() : Json();
}

// Absent when the key is missing or holds no string. An empty string is still returned, so callers
// that need content test for it themselves.
std::optional<QString> textField(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return JsonRead::toQString(it->get<std::string>());
}

// Keys may hold any character; in a path segment they travel as URL-safe Base64, padding kept.
QString encodedKey(const QString& key)
{
    return QString::fromLatin1(key.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

// Percent-encodes the text so that a slash in it cannot split the path: "a/b" becomes "a%2Fb".
QString segment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Shared because QPromise can only be moved, while the reply handlers that capture it are stored
// in copyable std::function objects.
std::shared_ptr<QPromise<Result<QString>>> startedPromise()
{
    auto promise = std::make_shared<QPromise<Result<QString>>>();
    promise->start();
    return promise;
}

// Must run once per promise. The result goes in before finish(), since nothing can be added
// afterwards.
void settle(QPromise<Result<QString>>& promise, Result<QString> result)
{
    promise.addResult(std::move(result));
    promise.finish();
}

// The reply of a storage call that failed, in one line: the status and the service's own "error" text.
QString failureText(int status, const QByteArray& body, const QString& transport)
{
    // Status 0 means no HTTP answer arrived, so only the transport's text exists. A refusal that
    // send has already worded also comes in as `transport` and passes through unchanged. With that
    // text empty, status 401 and the body {"error":"expired"} give "HTTP 401: expired".
    if (status == 0 || !transport.isEmpty())
        return transport;
    QString text = QStringLiteral("HTTP %1").arg(status);
    if (const auto error = textField(parseObject(body), "error"))
        text += QStringLiteral(": ") + *error;
    return text;
}

} // namespace

/// One form upload: the whole file in a single multipart/form-data POST.
class QiNiuStorage::FormPut
{
public:
    static QFuture<Result<QString>>
    start(QiNiuStorage& storage, const UploadFile& file, const QByteArray& content, const QString& token)
    {
        auto promise = startedPromise();
        QFuture<Result<QString>> future = promise->future();
        // A fresh random boundary for each request makes it practically impossible for the file's
        // bytes to contain the delimiter.
        const QByteArray boundary = "orv-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        const auto field = [&boundary](const QByteArray& name, const QByteArray& value) {
            return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n"
                   + value + "\r\n";
        };
        // The file name only labels the part; quotes and line breaks would end the header early.
        QByteArray name = QFileInfo(file.key).fileName().toUtf8();
        name.replace('"', '_').replace('\r', '_').replace('\n', '_');
        QByteArray body = field("token", token.toUtf8()) + field("key", file.key.toUtf8());
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name
                + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
        // The content goes in raw, without any encoding. The line break that starts the closing
        // delimiter belongs to the delimiter, not to the file.
        body += content;
        body += "\r\n--" + boundary + "--\r\n";

        QNetworkRequest request(storage.endpoint(QStringLiteral("/")));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=") + boundary);
        // The token already travels as a form field, so an empty one is passed here and send adds
        // no Authorization header.
        storage.send(request, "POST", body, QString(), [promise](const Reply& reply) {
            // The error text is tested as well as the status, because a connection can break after
            // a 2xx status has arrived.
            if (!isSuccess(reply.status) || !reply.error.isEmpty()) {
                settle(*promise, Error{-1, failureText(reply.status, reply.body, reply.error)});
                return;
            }
            // The outcome is the key the storage reports, which need not equal the one requested.
            const auto key = textField(parseObject(reply.body), "key");
            if (!key || key->isEmpty()) {
                settle(*promise, Error{-1, QStringLiteral("the storage's reply names no key")});
                return;
            }
            settle(*promise, *key);
        });
        return future;
    }
};

/// One resumable upload: init, the parts with a bounded number outstanding, then complete.
class QiNiuStorage::PartsPut : public std::enable_shared_from_this<QiNiuStorage::PartsPut>
{
public:
    // Expects an open file of at least kPartSize bytes, which putFile ensures, so there is at
    // least one part. The object must be owned by a shared_ptr before init() runs, because init()
    // calls shared_from_this().
    static QFuture<Result<QString>> start(QiNiuStorage& storage,
                                          const UploadFile& file,
                                          std::unique_ptr<QFile> content,
                                          const QString& token,
                                          const QString& bucket)
    {
        auto put = std::shared_ptr<PartsPut>(new PartsPut);
        put->m_storage = &storage;
        put->m_file = std::move(content);
        put->m_key = file.key;
        put->m_token = token;
        put->m_size = put->m_file->size();
        // Rounds up: 9 MiB gives 3 parts (4, 4 and 1 MiB), and exactly 4 MiB gives 1.
        put->m_partCount = int((put->m_size + kPartSize - 1) / kPartSize);
        // One slot per part up front, because replies may arrive in any order and each writes to
        // its own slot.
        put->m_etags.resize(size_t(put->m_partCount));
        put->m_base = QStringLiteral("/buckets/") + segment(bucket) + QStringLiteral("/objects/")
                      + encodedKey(file.key) + QStringLiteral("/uploads");
        QFuture<Result<QString>> future = put->m_promise->future();
        put->init();
        return future;
    }

private:
    // The part and complete paths contain the upload id, so no part can start before this reply
    // has been read.
    void init()
    {
        auto self = shared_from_this();
        send(m_base, "POST", QByteArray(), [self](const Reply& reply) {
            const auto uploadId = textField(parseObject(reply.body), "uploadId");
            if (!uploadId || uploadId->isEmpty()) {
                self->fail(QStringLiteral("the storage started no upload"));
                return;
            }
            self->m_uploadId = *uploadId;
            self->fillWindow();
        });
    }

    void fillWindow()
    {
        // Runs after init and again after each stored part that is not the last. With 7 parts, 1
        // to 5 start at once, 6 follows the first stored part and 7 the second. m_done is tested
        // on every pass because sendPart can fail while reading the file.
        while (!m_done && m_inFlight < kMaxPartsInFlight && m_next <= m_partCount)
            sendPart(m_next++);
    }

    void sendPart(int number)
    {
        // Part numbers start at 1, so part 3 begins at 8 MiB. In a 9 MiB file its length is the
        // remaining 1 MiB.
        const qint64 offset = qint64(number - 1) * kPartSize;
        const qint64 length = std::min(kPartSize, m_size - offset);
        QByteArray bytes;
        // A failed seek leaves `bytes` empty, and since a part is never empty, the length check
        // below catches that as well as a short read.
        if (m_file->seek(offset))
            bytes = m_file->read(length);
        if (bytes.size() != length) {
            fail(QStringLiteral("cannot read %1: %2").arg(m_file->fileName(), m_file->errorString()));
            return;
        }
        // Counted only once the bytes are in hand, so the count covers requests and not attempts
        // to read.
        ++m_inFlight;
        auto self = shared_from_this();
        const QString path =
                m_base + QLatin1Char('/') + segment(m_uploadId) + QLatin1Char('/') + QString::number(number);
        send(path, "PUT", bytes, [self, number](const Reply& reply) {
            // Frees the slot first; otherwise fillWindow would still see a full window and send
            // nothing.
            --self->m_inFlight;
            const auto etag = textField(parseObject(reply.body), "etag");
            if (!etag || etag->isEmpty()) {
                self->fail(QStringLiteral("part %1 has no etag").arg(number));
                return;
            }
            self->m_etags[size_t(number - 1)] = *etag;
            // Counts stored parts rather than looking at the part number, since the last part may
            // be stored before earlier ones. Reaching the total means every etag slot is filled.
            if (++self->m_stored == self->m_partCount)
                self->complete();
            else
                self->fillWindow();
        });
    }

    void complete()
    {
        Json parts = Json::array();
        // Lists the parts by ascending number whatever order they were stored in, as
        // {"parts":[{"etag":"…","partNumber":1},…]}.
        for (int number = 1; number <= m_partCount; ++number)
            parts.push_back({{"etag", JsonRead::toStd(m_etags[size_t(number - 1)])}, {"partNumber", number}});
        const QByteArray body = QByteArray::fromStdString(Json{{"parts", parts}}.dump());
        auto self = shared_from_this();
        send(m_base + QLatin1Char('/') + segment(m_uploadId), "POST", body, [self](const Reply& reply) {
            const auto key = textField(parseObject(reply.body), "key");
            if (!key || key->isEmpty()) {
                self->fail(QStringLiteral("the storage's reply names no key"));
                return;
            }
            // Set before the promise is settled, so that anything run by the settling already
            // finds the put closed.
            self->m_done = true;
            settle(*self->m_promise, *key);
        });
    }

    // Calls `done` only with a successful reply; any other ends the put.
    void send(const QString& path, const QByteArray& verb, const QByteArray& body, OnReply done)
    {
        // A put that has ended, or whose storage object is gone, sends nothing more.
        if (m_done || !m_storage)
            return;
        QNetworkRequest request(m_storage->endpoint(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          verb == "PUT" ? QByteArrayLiteral("application/octet-stream")
                                        : QByteArrayLiteral("application/json"));
        auto self = shared_from_this();
        QNetworkReply* reply =
                m_storage->send(request, verb, body, m_token, [self, done](const Reply& answer) {
                    // Replies aborted by fail() still report that they finished; they are dropped
                    // here so that the promise is not settled twice.
                    if (self->m_done)
                        return;
                    if (!isSuccess(answer.status) || !answer.error.isEmpty()) {
                        self->fail(failureText(answer.status, answer.body, answer.error));
                        return;
                    }
                    done(answer);
                });
        m_replies.append(reply);
    }

    void fail(const QString& message)
    {
        if (m_done)
            return;
        // Must precede the aborts below: abort() emits finished() at once, and the handler of that
        // reply would otherwise enter fail() again.
        m_done = true;
        settle(*m_promise, Error{-1, message});
        // The parts still under way can no longer make the object.
        for (const QPointer<QNetworkReply>& reply : std::as_const(m_replies)) {
            if (reply && reply->isRunning())
                reply->abort();
        }
    }

    // Becomes null when the storage is destroyed, which send() tests before using it.
    QPointer<QiNiuStorage> m_storage;
    std::shared_ptr<QPromise<Result<QString>>> m_promise = startedPromise();
    // Stays open for the whole put, because each part is read only when its turn comes. That keeps
    // at most the outstanding parts in memory.
    std::unique_ptr<QFile> m_file;
    QString m_key;
    QString m_token;
    QString m_base;
    QString m_uploadId;
    qint64 m_size = 0;
    int m_partCount = 0;
    // Number of the next part to send, from 1; it ends at m_partCount + 1.
    int m_next = 1;
    int m_inFlight = 0;
    int m_stored = 0;
    bool m_done = false;
    // The etag of part n is at index n - 1.
    std::vector<QString> m_etags;
    // Weak pointers, since each reply deletes itself after finishing and the list is never pruned.
    QList<QPointer<QNetworkReply>> m_replies;
};

QiNiuStorage::QiNiuStorage(QObject* parent)
    : QObject(parent)
{}

QiNiuStorage::~QiNiuStorage()
{
    // Without its answer handler an aborted request starts no further part.
    const auto replies = m_network.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        // Deleted directly because the handler that would have called deleteLater() is
        // disconnected. This also releases the handler's hold on its put.
        delete reply;
    }
}

QUrl QiNiuStorage::endpoint(const QString& path) const
{
    QString root = m_settings.uploadHost.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QUrl(root + path, QUrl::StrictMode);
}

QNetworkReply* QiNiuStorage::send(QNetworkRequest request,
                                  const QByteArray& verb,
                                  const QByteArray& body,
                                  const QString& token,
                                  OnReply done)
{
    request.setTransferTimeout(m_settings.idleTimeoutMs);
    // The token rides in a header; it must not follow a redirect anywhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "UpToken " + token.toUtf8());
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // Deferred, because this code runs inside a signal of the reply itself.
        reply->deleteLater();
        Reply answer;
        // The attribute is missing when no HTTP answer came, which toInt() turns into 0.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply is already closed and cannot be read.
        answer.body = reply->isOpen() ? reply->readAll() : QByteArray();
        // A refusal reads as its status and the service's text; a cut or stalled transfer as the transport's.
        if (reply->error() != QNetworkReply::NoError)
            answer.error = answer.status != 0 && !isSuccess(answer.status)
                                   ? failureText(answer.status, answer.body, {})
                                   : reply->errorString();
        done(answer);
    });
    return reply;
}

// The checks run from the token to the file, and the first that fails gives a future that is
// already finished, with no request sent.
QFuture<Result<QString>> QiNiuStorage::putFile(const UploadFile& file, const QString& token)
{
    const auto failed = [](const QString& message) {
        return QtFuture::makeReadyFuture(Result<QString>(Error{-1, message}));
    };
    const std::optional<PutPolicy> policy = PutPolicy::fromToken(token);
    if (!policy)
        return failed(QStringLiteral("the upload token cannot be read"));
    // The deadline is in seconds and the clock in milliseconds: 1700000000 is compared as
    // 1700000000000. The exact moment of the deadline already counts as expired.
    if (policy->deadline && TimeUtils::currentTimeMillis() >= *policy->deadline * 1000)
        return failed(QStringLiteral("the upload token has expired"));
    // The token travels with every request; never over plain HTTP.
    if (m_settings.uploadHost.scheme() != QLatin1String("https") || m_settings.uploadHost.host().isEmpty())
        return failed(QStringLiteral("no https upload host is configured"));
    auto content = std::make_unique<QFile>(file.path);
    if (!QFileInfo(file.path).isFile() || !content->open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read %1").arg(file.path));
    // A file of exactly 4 MiB takes the resumable way with one part; an empty file goes up as a
    // form with no content.
    if (content->size() < kPartSize) {
        const QByteArray bytes = content->readAll();
        if (bytes.size() != content->size())
            return failed(QStringLiteral("cannot read %1").arg(file.path));
        return FormPut::start(*this, file, bytes, token);
    }
    return PartsPut::start(*this, file, std::move(content), token, policy->bucket);
}

QFuture<QString> QiNiuStorage::uploadFile(const UploadFile& file, const QString& token)
{
    // Copied because the continuation may run after the caller's `file` is gone.
    const QString key = file.key;
    return putFile(file, token).then(this, Async::reported([key, token](const Result<QString>& result) {
                                         if (result.ok())
                                             return *result;
                                         // The storage's own text may quote the token it refused.
                                         QString message = result.error().message;
                                         // Replacing an empty string would insert the placeholder
                                         // between all characters of the message.
                                         if (!token.isEmpty())
                                             message.replace(token, QStringLiteral("<token>"));
                                         HttpManager::getInstance().log(QStringLiteral("QiNiuStorage file=")
                                                                        + key + QStringLiteral(" ,error= ")
                                                                        + message);
                                         return QString();
                                     }));
}

// A failed file leaves "" in its place and does not stop the others: three files with the second
// refused yield {"a", "", "c"}.
QFuture<QStringList> QiNiuStorage::uploadFiles(const QList<UploadFile>& files, const QString& token)
{
    struct Batch
    {
        QPromise<QStringList> promise;
        QStringList keys;
        qsizetype pending = 0;
    };

    auto batch = std::make_shared<Batch>();
    batch->promise.start();
    QFuture<QStringList> future = batch->promise.future();
    batch->keys.resize(files.size());
    // Set to the full count before the first upload starts, so that an upload which fails at once
    // cannot bring it to zero early.
    batch->pending = files.size();
    // Without files no continuation would ever run, so the future has to be finished here.
    if (files.isEmpty()) {
        batch->promise.addResult(QStringList());
        batch->promise.finish();
        return future;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        uploadFile(files.at(i), token).then(this, Async::reported([batch, i](const QString& key) {
                                                batch->keys[i] = key;
                                                // A plain counter is enough, as the continuations
                                                // all run in this object's thread.
                                                if (--batch->pending == 0) {
                                                    batch->promise.addResult(batch->keys);
                                                    batch->promise.finish();
                                                }
                                            }));
    }
    return future;
}

} // namespace orv
