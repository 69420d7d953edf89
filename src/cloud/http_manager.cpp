/*
 * Sends cloud API calls and file downloads through one network manager and turns each outcome into
 * an HttpResponse. API calls go through requestLabelHttp and calls to other addresses through
 * requestCustomHttp; both pass requestHttp, which adds headers and parameters, and downloads join
 * them in perform. There the time-outs run, the body is decoded or the file committed, the outcome
 * is logged and a promise is fulfilled. Continuations on that promise, bound to the manager, then
 * run the callbacks. Addresses lose their query and JSON bodies their secret fields before perform
 * logs them.
 */
#include "cloud/http_manager.h"

#include "base/app_lifetime.h"
#include "base/async.h"
#include "base/json_read.h"
#include "cloud/cloud_environment.h"
#include "cloud/cloud_session.h"
#include "cloud/reply_envelope.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>

namespace orv {

namespace {

using Json = nlohmann::ordered_json;

// Negative, so they cannot meet an HTTP status: perform tells an answer from a client failure by
// the sign of the code.
constexpr int kConnectTimeout = -1;
constexpr int kReceiveTimeout = -2;
constexpr int kNoReply = -3;

// One line without indentation. Invalid UTF-8 in a string becomes the replacement character; the
// default handler would throw instead.
QString dumpJson(const Json& json)
{
    return JsonRead::toQString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A string goes in without JSON quotes and null as an empty value; the rest is JSON text, so true
// gives "true" and [1,2] gives "[1,2]".
QString queryValue(const Json& value)
{
    if (value.is_string())
        return JsonRead::toQString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return dumpJson(value);
}

// Built by hand because QUrlQuery leaves '+' unencoded, which a server reads as a blank: a Base64 password
// would arrive changed.
QString encodeQuery(const Json& params)
{
    // {"a": "x+y", "b": null} becomes "a=x%2By&b=", in the order the object holds its keys.
    QStringList pairs;
    for (const auto& [key, value] : params.items()) {
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(JsonRead::toQString(key))) + QLatin1Char('=')
                         + QString::fromLatin1(QUrl::toPercentEncoding(queryValue(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

// Null and {} both count as no parameters, so such a request gets neither a body nor a new query.
bool hasParams(const Json& params)
{
    return params.is_object() && !params.empty();
}

// Field names whose values grant access (login and upload tokens, passwords, verification and share codes,
// the token service's session id), as the service and the storage spell them in either case.
bool isSecretField(const std::string& key)
{
    static constexpr std::string_view kSecrets[] = {
            "token", "password", "passwd", "pwd", "verifycode", "sharecode", "sessionid", "secret"};
    // Matching is by substring on the lowered name: "uploadToken" is caught through "token". A new
    // entry in the list must therefore be lower case.
    std::string lower = key;
    std::transform(
            lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A hit anywhere in the name is enough, which may hide a harmless field too; that costs only a
    // log detail.
    return std::any_of(std::begin(kSecrets), std::end(kSecrets), [&lower](std::string_view secret) {
        return lower.find(secret) != std::string::npos;
    });
}

// Replaces the value of every secret field, at any depth, in place: a large reply costs one pass.
void hideSecrets(Json& value)
{
    if (value.is_object()) {
        // The value of a secret field is replaced whole, even when it is an object or array, so
        // nothing nested below it remains. Other values are searched further.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretField(it.key()))
                *it = "<hidden>";
            else
                hideSecrets(*it);
        }
    } else if (value.is_array()) {
        for (Json& item : value)
            hideSecrets(item);
    }
}

// Takes its argument by value, so the masking works on a copy and the data that is sent or handed
// to callbacks keeps its real values.
Json withoutSecrets(Json value)
{
    hideSecrets(value);
    return value;
}

// A body as the log may show it: JSON, also JSON sent as text, without its secret fields.
QString loggedText(const Json& data)
{
    // A body that arrived without a JSON content type is held as a string, where the field search
    // would find nothing. Parsing it here lets {"token":"x"} sent as plain text come out masked as
    // well.
    if (data.is_string()) {
        const std::string& text = data.get_ref<const std::string&>();
        auto parsed = JsonRead::parse(text);
        // Only objects and arrays have fields to hide; text such as "42" parses too but is logged
        // as it stands.
        if (parsed.ok() && (parsed->is_object() || parsed->is_array()))
            return dumpJson(withoutSecrets(std::move(parsed).value()));
    }
    return HttpManager::replyText(withoutSecrets(data));
}

// Replies of the label service that are themselves a credential or may carry one whole: the account's
// answers (sign-in tokens, and verification codes where a service echoes them) and a new share code.
bool replyGrantsAccess(const QString& path)
{
    // Matched anywhere in the path, so a leading slash or a longer prefix makes no difference. A
    // new endpoint that answers with a credential has to be added here, or its reply body reaches
    // the log of a verbose build.
    return path.contains(QLatin1String("appUser/"))
           || path.contains(QLatin1String("shareCode/createShareCode"));
}

QString withoutQuery(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Qt's error texts quote addresses, query and all, also the address a redirect led to; a query or the user
// part may hold a password. Every address in the text keeps only its scheme, host and path.
QString scrubbed(const QString& text)
{
    // An address ends at a blank, a quote or an angle bracket, so the punctuation Qt puts around
    // it stays in the text.
    static const QRegularExpression address(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://[^\s"'<>]+)"));
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = address.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(from, match.capturedStart() - from);
        const QUrl url(match.captured(), QUrl::TolerantMode);
        result += url.isValid() ? withoutQuery(url) : match.captured().section(QLatin1Char('?'), 0, 0);
        from = match.capturedEnd();
    }
    result += text.mid(from);
    return result;
}

// Falls back instead of failing: a body labelled JSON that does not parse is kept as a string, so
// the caller can still report the text. JSON under another content type is not parsed either.
Json decodeBody(const QByteArray& body, const QString& contentType)
{
    if (body.isEmpty())
        return nullptr;
    if (contentType.contains(QLatin1String("json"), Qt::CaseInsensitive)) {
        auto parsed = JsonRead::parse(std::string_view(body.constData(), size_t(body.size())));
        if (parsed.ok())
            return std::move(parsed).value();
    }
    return body.toStdString();
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

// What requestHttp or downloadFile prepares and perform carries out. The log texts and flags are
// settled before sending, so perform need not know which kind of call it serves.
struct HttpManager::Transfer
{
    QNetworkRequest request;
    QByteArray verb;
    QByteArray body;
    /// Empty for requests; the file a download goes to.
    QString savePath;
    /// The body as the log shows it, without secrets.
    QString loggedBody;
    /// The reply may grant access and stays out of the log.
    bool sensitiveReply = false;
};

HttpManager::HttpManager(QObject* parent)
    : QObject(parent)
    , m_settings(defaultSettings())
{}

HttpManager::~HttpManager()
{
    // Requests still under way end here without their callbacks: whoever asked for them may be gone, and the
    // program is closing.
    const auto replies = m_network.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies) {
        // abort() emits finished at once, and the handler in perform uses this object. Cutting the
        // connection first keeps it from running during destruction.
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            log(QStringLiteral("<-- abandoned %1: the client is closing").arg(withoutQuery(reply->url())));
        reply->abort();
        // Deleted directly, since a deferred deletion would need an event loop that may no longer
        // run. The timers are children of the reply and go with it.
        delete reply;
    }
}

HttpManager& HttpManager::getInstance()
{
    // The QPointer turns null once the manager is destroyed, so a later call builds a new one
    // instead of returning a dangling reference.
    static QPointer<HttpManager> instance;
    if (!instance) {
        instance = new HttpManager(QCoreApplication::instance());
        AppLifetime::endWhileTheApplicationLives(instance);
    }
    return *instance;
}

HttpSettings HttpManager::defaultSettings()
{
    HttpSettings settings;
    const QByteArray fromEnvironment = qgetenv("ORV_CLOUD_BASE_URL");
#ifdef ORV_CLOUD_BASE_URL
    settings.baseUrl = QUrl(QStringLiteral(ORV_CLOUD_BASE_URL));
#endif
    // The environment variable wins over the build option. With neither set the address stays
    // empty, and requestLabelHttp then answers without sending.
    if (!fromEnvironment.isEmpty())
        settings.baseUrl = QUrl(QString::fromUtf8(fromEnvironment));
    return settings;
}

void HttpManager::setSettings(HttpSettings settings)
{
    // Applies to later requests: the address is read when a call is made and the time-outs when
    // perform starts, so a running request keeps its own.
    m_settings = std::move(settings);
}

void HttpManager::setLogSink(LogSink sink)
{
    m_logSink = std::move(sink);
}

void HttpManager::log(const QString& line) const
{
    if (m_logSink) {
        m_logSink(line);
        return;
    }
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Flushed per line, so the log shows up promptly when standard output is a pipe or file and is
    // buffered in blocks.
    std::fflush(stdout);
}

bool HttpManager::isCloudHost(const QUrl& url) const
{
    const QUrl& base = m_settings.baseUrl;
    return url.scheme() == QLatin1String("https") && base.scheme() == QLatin1String("https")
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.port(443) == base.port(443);
}

QString HttpManager::replyText(const Json& data)
{
    if (data.is_string())
        return JsonRead::toQString(data.get<std::string>());
    return dumpJson(data);
}

QFuture<HttpResponse>
HttpManager::get(const QString& path, const Json& params, OnData onSuccess, OnError onError)
{
    return requestLabelHttp(m_settings.baseUrl.toString(),
                            path,
                            HttpMethod::Get,
                            params,
                            std::move(onSuccess),
                            std::move(onError));
}

QFuture<HttpResponse>
HttpManager::post(const QString& path, const Json& params, OnData onSuccess, OnError onError, bool isBody)
{
    // With `isBody` false the parameters of a POST travel in the query and its body is empty; true
    // sends them as a JSON body.
    return requestLabelHttp(m_settings.baseUrl.toString(),
                            path,
                            HttpMethod::Post,
                            params,
                            std::move(onSuccess),
                            std::move(onError),
                            isBody);
}

QFuture<HttpResponse> HttpManager::requestLabelHttp(const QString& baseUrl,
                                                    const QString& path,
                                                    HttpMethod method,
                                                    const Json& params,
                                                    OnData onSuccess,
                                                    OnError onError,
                                                    bool isBody)
{
    // Without a configured cloud address nothing is sent: an offline build must not try an empty address.
    if (QUrl(baseUrl).host().isEmpty()) {
        // Shared because the timer's callable is stored as a copyable function object while
        // QPromise can only be moved.
        auto promise = std::make_shared<QPromise<HttpResponse>>();
        promise->start();
        // Answered from the event loop, as every request is.
        QTimer::singleShot(
                0, this, [this, promise, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
                    HttpResponse response;
                    response.statusCode = kNoReply;
                    response.statusMessage =
                            CloudEnv::get().translate(QStringLiteral("netError.noCloudService"));
                    log(QStringLiteral("<-- not sent: no cloud address is configured"));
                    // Goes through the same unpacking as a real reply, so callers handle a missing
                    // address as they handle a failed request.
                    unpack(response, onSuccess, onError);
                    promise->addResult(response);
                    promise->finish();
                });
        return promise->future();
    }
    // Decided from the path before it is merged into the address, and carried along to where the
    // reply is logged.
    const bool sensitive = replyGrantsAccess(path);
    // Appended as it stands: a path with a leading slash gives two slashes, as the service expects.
    const QUrl url(baseUrl + path);
    // The callbacks run inside the continuation, before the returned future delivers the response.
    // Binding it to this object runs it on the manager's thread and drops it if the manager is
    // gone.
    return requestHttp(url, method, params, isBody, sensitive)
            .then(this,
                  Async::reported([this, onSuccess = std::move(onSuccess), onError = std::move(onError)](
                                          const HttpResponse& response) {
                      unpack(response, onSuccess, onError);
                      return response;
                  }));
}

void HttpManager::unpack(const HttpResponse& response, const OnData& onSuccess, const OnError& onError) const
{
    ReplyEnvelope::unpack(response, onSuccess, onError);
}

QFuture<HttpResponse> HttpManager::requestCustomHttp(const QUrl& url,
                                                     HttpMethod method,
                                                     const Json& params,
                                                     OnData onSuccess,
                                                     OnError onError,
                                                     bool isBody)
{
    // What another service answers is not known here; the upload-token service's reply is a credential.
    return requestHttp(url, method, params, isBody, true)
            .then(this,
                  Async::reported([onSuccess = std::move(onSuccess),
                                   onError = std::move(onError)](const HttpResponse& response) {
                      // Exactly 200 counts here, although perform treats the whole 2xx range as
                      // success: a 204 goes to `onError` with its own status.
                      if (response.statusCode != 200) {
                          if (onError)
                              onError(response.statusCode, response.statusMessage);
                          return response;
                      }
                      // Without `onSuccess` the body counts as read. A handler that returns false
                      // or throws, as JSON access does on a wrong type, leads to `onError` with −3
                      // and the reply text.
                      bool read = true;
                      try {
                          read = !onSuccess || onSuccess(response.data);
                      } catch (const std::exception&) {
                          read = false;
                      }
                      if (!read && onError)
                          onError(kNoReply, QStringLiteral("error，") + replyText(response.data));
                      return response;
                  }));
}

QFuture<HttpResponse> HttpManager::requestHttp(
        const QUrl& address, HttpMethod method, const Json& params, bool isBody, bool sensitive)
{
    const CloudEnvironment& environment = CloudEnv::get();
    QUrl url = address;
    Transfer transfer;
    transfer.sensitiveReply = sensitive;
    transfer.verb = method == HttpMethod::Get ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
    // A body is sent only for a POST with `isBody` set; a GET puts its parameters in the query
    // whatever the flag says.
    if (hasParams(params)) {
        if (method == HttpMethod::Post && isBody) {
            transfer.body = dumpJson(params).toUtf8();
            // The log text is made from a masked copy, while the body above keeps the real values.
            transfer.loggedBody = dumpJson(withoutSecrets(params));
        } else {
            // The pairs are percent-encoded already, so strict mode takes them without repair.
            // This replaces any query the address had; without parameters that query is kept.
            url.setQuery(encodeQuery(params), QUrl::StrictMode);
        }
    }

    QNetworkRequest& request = transfer.request;
    request.setUrl(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    // Taken now, so a sign-in or language change affects later requests and none under way.
    request.setRawHeader("lang", environment.httpLanguage().toUtf8());
    request.setRawHeader("platform", QSysInfo::kernelType().toUtf8());
    request.setRawHeader("region", environment.region().toUtf8());
    // Left out when unset or empty, so no blank header is sent.
    if (const auto vendorId = environment.vendorId(); vendorId && !vendorId->isEmpty())
        request.setRawHeader("vendorId", vendorId->toUtf8());
    // The host is checked per request because requestCustomHttp takes arbitrary addresses;
    // elsewhere the call goes out without the token.
    if (const auto token = CloudSession::instance().token(); token && isCloudHost(url)) {
        request.setRawHeader("token", token->toUtf8());
        // A redirect must not carry the token to another host.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    }
    return perform(std::move(transfer));
}

QFuture<HttpResponse> HttpManager::downloadFile(const QUrl& url, const QString& path)
{
    Transfer transfer;
    // Only the address is set: a download carries neither the common headers nor the token,
    // whichever host it goes to.
    transfer.request.setUrl(url);
    transfer.verb = QByteArrayLiteral("GET");
    transfer.savePath = path;
    return perform(std::move(transfer)).then(this, Async::reported([](HttpResponse response) {
                                                 // Folds each failure into −1, so a 404 and a receive
                                                 // time-out of −2 look alike by code; the message
                                                 // still tells them apart.
                                                 if (!isSuccess(response.statusCode))
                                                     response.statusCode = -1;
                                                 return response;
                                             }));
}

// The common path of requests and downloads. It returns at once with a future that the finished
// handler fulfils, and HTTP errors and time-outs arrive there as ordinary results, not as
// exceptions.
QFuture<HttpResponse> HttpManager::perform(Transfer transfer)
{
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();
    QFuture<HttpResponse> future = promise->future();

    const QUrl url = transfer.request.url();
    const bool download = !transfer.savePath.isEmpty();
    const bool verbose = !CloudEnv::get().productBuild();
    log(QStringLiteral("--> %1 %2").arg(QString::fromLatin1(transfer.verb), withoutQuery(url)));
    if (verbose) {
        log(QStringLiteral("    connectTimeout %1 ms, receiveTimeout %2 ms")
                    .arg(m_settings.connectTimeoutMs)
                    .arg(m_settings.receiveTimeoutMs));
        if (!transfer.loggedBody.isEmpty())
            log(QStringLiteral("    body ") + transfer.loggedBody);
    }

    QNetworkReply* reply =
            transfer.verb == "GET"
                    ? m_network.get(transfer.request)
                    : m_network.sendCustomRequest(transfer.request, transfer.verb, transfer.body);

    // 0 means no time-out. It is shared because the two timers write it and the finished handler
    // reads it.
    auto timedOut = std::make_shared<int>(0);
    // Owned by the reply, so a timer cannot fire on a reply that has been deleted.
    auto* connectTimer = new QTimer(reply);
    auto* receiveTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    // The code is stored before abort(), which emits finished at once; in the reverse order the
    // handler would read 0 and report a general network failure.
    connect(connectTimer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = kConnectTimeout;
        reply->abort();
    });
    connect(receiveTimer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = kReceiveTimeout;
        reply->abort();
    });
    // The connect time-out runs until the request is out, then the receive time-out restarts on every byte.
    const int receiveMs = m_settings.receiveTimeoutMs;
    // Starting a running timer restarts it. With 15000 ms, a body that arrives in pieces 10
    // seconds apart is never cut off, however long it takes in total.
    const auto receiving = [connectTimer, receiveTimer, receiveMs] {
        connectTimer->stop();
        receiveTimer->start(receiveMs);
    };
    connect(reply, &QNetworkReply::requestSent, reply, receiving);
    connect(reply, &QNetworkReply::metaDataChanged, reply, receiving);
    connect(reply, &QNetworkReply::downloadProgress, reply, receiving);
    // A body on its way means the connection stands; from then on a peer that stops taking it for
    // the receive time-out ends the request, as one that stops sending does.
    connect(reply, &QNetworkReply::uploadProgress, reply, [receiving](qint64 sent, qint64) {
        // A report of 0 bytes says nothing about the connection and must not end the connect
        // time-out.
        if (sent > 0)
            receiving();
    });
    connectTimer->start(m_settings.connectTimeoutMs);

    // Downloads stream into a temporary file beside the target; only commit() replaces the target.
    std::shared_ptr<QSaveFile> file;
    if (download) {
        file = std::make_shared<QSaveFile>(transfer.savePath);
        // Without this a folder that refuses the temporary file could make QSaveFile write into
        // the target itself, and a broken download would then damage the old file.
        file->setDirectWriteFallback(false);
        connect(reply, &QNetworkReply::readyRead, reply, [reply, file] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The body of an error page is read and dropped, so that it neither piles up in the
            // reply nor ends up in the file.
            if (!isSuccess(status)) {
                reply->readAll();
                return;
            }
            // Opened with the first successful bytes, so an error answer creates no temporary
            // file. If opening fails, the abort leads to the finished handler, which reports the
            // download as failed.
            if (!file->isOpen() && !file->open(QIODevice::WriteOnly)) {
                reply->abort();
                return;
            }
            file->write(reply->readAll());
        });
    }

    connect(reply,
            &QNetworkReply::finished,
            this,
            [this, reply, promise, timedOut, file, url, verbose, sensitive = transfer.sensitiveReply] {
                // Deferred because the reply is still emitting the signal that runs this handler.
                reply->deleteLater();
                const CloudEnvironment& environment = CloudEnv::get();
                HttpResponse response;
                response.requestUrl = url;
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                // A download has already passed its bytes to the file. An aborted reply is closed,
                // and reading from it would only bring a device warning.
                const QByteArray body = file || !reply->isOpen() ? QByteArray() : reply->readAll();
                const bool transferOk = reply->error() == QNetworkReply::NoError;
                // Qt reports an HTTP error status as a transfer error too, so the error alone does
                // not decide. A 404 counts as answered and keeps its status and body; a 200 whose
                // connection broke midway does not and becomes −3.
                const bool answered = status.isValid() && !(isSuccess(status.toInt()) && !transferOk);

                if (*timedOut == 0 && answered) {
                    response.statusCode = status.toInt();
                    response.statusMessage =
                            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
                    response.data =
                            decodeBody(body, reply->header(QNetworkRequest::ContentTypeHeader).toString());
                } else {
                    response.statusCode = kNoReply;
                    // The general message is set first, by whether the network is up, and a
                    // time-out then replaces both message and code.
                    response.statusMessage = environment.translate(
                            environment.networkUp() ? QStringLiteral("netError.checkNetState")
                                                    : QStringLiteral("netError.checkNetConnect"));
                    if (*timedOut == kConnectTimeout)
                        response.statusMessage =
                                environment.translate(QStringLiteral("netError.connectTimeout"));
                    else if (*timedOut == kReceiveTimeout)
                        response.statusMessage =
                                environment.translate(QStringLiteral("netError.receiveTimeout"));
                    if (*timedOut != 0)
                        response.statusCode = *timedOut;
                }

                if (file) {
                    if (isSuccess(response.statusCode) && transferOk) {
                        // An empty body never triggers readyRead, so the file is opened here and
                        // an empty target still results. commit() also fails if an earlier write
                        // did, which is why the writes above need no check of their own.
                        if ((!file->isOpen() && !file->open(QIODevice::WriteOnly)) || !file->commit()) {
                            response.statusCode = -1;
                            response.statusMessage = file->errorString();
                        }
                    } else {
                        // Discards what was written, leaving the existing target alone. Client
                        // failures keep their translated message; an HTTP status takes Qt's text,
                        // with addresses shortened.
                        file->cancelWriting();
                        if (response.statusCode >= 0)
                            response.statusMessage = scrubbed(reply->errorString());
                    }
                }

                // Checked after the file step, so a 200 whose commit failed is −1 by now and is
                // logged as a failure.
                if (isSuccess(response.statusCode)) {
                    log(QStringLiteral("<-- %1 %2").arg(response.statusCode).arg(withoutQuery(url)));
                    if (verbose && !sensitive && !file)
                        log(QStringLiteral("    body ") + loggedText(response.data));
                } else {
                    log(QStringLiteral("<-- failed %1: %2 (%3)")
                                .arg(withoutQuery(url), scrubbed(reply->errorString()))
                                .arg(response.statusCode));
                    if (verbose && !sensitive && !file && !response.data.is_null())
                        log(QStringLiteral("    reply ") + loggedText(response.data));
                }
                // Last, because finishing the promise sets off the continuations and with them the
                // callers' callbacks; by then the outcome is logged and a downloaded file is in
                // place.
                promise->addResult(response);
                promise->finish();
            });
    return future;
}

} // namespace orv
