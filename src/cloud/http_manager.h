#pragma once

#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>

namespace orv {

/// What one request yields: the HTTP status or a client status (−1 connect time-out, −2 receive time-out,
/// −3 no reply or an unreadable one), its message, the decoded body and the address asked for.
struct HttpResponse
{
    int statusCode = -3;
    QString statusMessage;
    /// A JSON reply as JSON, any other body as a JSON string, an empty body as null.
    nlohmann::ordered_json data;
    QUrl requestUrl;
};

/// Deployment settings of the client. The time-outs are short in tests only.
struct HttpSettings
{
    /// The cloud API root, an https address whose path ends in "/label/"; its host is the cloud host.
    QUrl baseUrl;
    int connectTimeoutMs = 15000;
    int receiveTimeoutMs = 15000;
};

enum class HttpMethod
{
    Get,
    Post,
};

/// The one client of the cloud API and of file downloads. Every request carries the common headers
/// (language, platform, region, vendor, and the login token only to the cloud host over https); API replies
/// come in the {code, message, data} envelope and end in exactly one callback, on the UI thread.
class HttpManager : public QObject
{
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    /// Receives the payload; returns false when it cannot read it, which turns into the error callback
    /// with −3 and the reply text.
    using OnData = std::function<bool(const Json& data)>;
    using OnError = std::function<void(int code, const QString& message)>;
    using LogSink = std::function<void(const QString& line)>;

    /// Owned by the application and ended while it still delivers events, so the network thread frees every
    /// request still open.
    [[nodiscard]] static HttpManager& getInstance();

    ~HttpManager() override;

    /// Settings from the build option or the ORV_CLOUD_BASE_URL environment variable.
    [[nodiscard]] static HttpSettings defaultSettings();

    void setSettings(HttpSettings settings);

    [[nodiscard]] const HttpSettings& settings() const { return m_settings; }

    /// Where the request log goes; empty restores standard output.
    void setLogSink(LogSink sink);

    /// `path` is appended to the base address as it stands. `params` is a JSON object or null.
    QFuture<HttpResponse> get(const QString& path, const Json& params, OnData onSuccess, OnError onError);
    QFuture<HttpResponse>
    post(const QString& path, const Json& params, OnData onSuccess, OnError onError, bool isBody = false);

    QFuture<HttpResponse> requestLabelHttp(const QString& baseUrl,
                                           const QString& path,
                                           HttpMethod method,
                                           const Json& params,
                                           OnData onSuccess,
                                           OnError onError,
                                           bool isBody = false);

    /// An absolute address with the common headers; status 200 hands the decoded body over without the
    /// envelope.
    QFuture<HttpResponse> requestCustomHttp(const QUrl& url,
                                            HttpMethod method,
                                            const Json& params,
                                            OnData onSuccess,
                                            OnError onError,
                                            bool isBody = false);

    /// Saves the address to `path` (whose folder must exist) through a temporary file that replaces it
    /// only after a complete 2xx body. Any failure gives status −1 and leaves `path` as it was.
    QFuture<HttpResponse> downloadFile(const QUrl& url, const QString& path);

    /// A JSON object as its JSON text, a string as itself, anything else as its JSON text.
    [[nodiscard]] static QString replyText(const Json& data);

    /// Whether the token may go to `url`: https on the host and port of the base address.
    [[nodiscard]] bool isCloudHost(const QUrl& url) const;

    /// Writes an outcome line of the cloud client, in every build. Never give it a credential.
    void log(const QString& line) const;

private:
    explicit HttpManager(QObject* parent);

    struct Transfer;

    QFuture<HttpResponse>
    requestHttp(const QUrl& url, HttpMethod method, const Json& params, bool isBody, bool sensitiveReply);
    QFuture<HttpResponse> perform(Transfer transfer);
    void unpack(const HttpResponse& response, const OnData& onSuccess, const OnError& onError) const;

    QNetworkAccessManager m_network;
    HttpSettings m_settings;
    LogSink m_logSink;
};

} // namespace orv
