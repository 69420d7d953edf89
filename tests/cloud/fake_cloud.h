#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace orv {

/// One request as the fake service received it.
struct FakeRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    /// Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    bool secure = false;

    [[nodiscard]] QString param(const QString& key) const;
    [[nodiscard]] QStringList paramKeys() const;
    [[nodiscard]] nlohmann::ordered_json json() const;

    [[nodiscard]] bool hasHeader(const QByteArray& name) const { return headers.contains(name.toLower()); }
};

/// What the fake service answers.
struct FakeReply
{
    enum class Mode
    {
        Answer,
        /// Reads the request and never answers.
        Silent,
        /// Sends the headers and half the body, then keeps the connection open.
        StallMidBody,
        /// Sends the headers and half the body, then closes the connection.
        CloseMidBody,
    };

    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "application/json";
    QByteArray body;
    Mode mode = Mode::Answer;
    /// Sent as the Location header when not empty.
    QByteArray location;

    /// {"code": code, "message": ..., "data": data}.
    static FakeReply envelope(const nlohmann::ordered_json& data, int code = 0);
    static FakeReply json(const nlohmann::ordered_json& value);
    static FakeReply text(int status, QByteArray reason, QByteArray body);
    /// "302 Found" to `location`.
    static FakeReply redirect(QByteArray location);
};

/// An HTTP/1.1 service in the test process: over TLS with the test certificate (at https://localhost:port)
/// or plain (at http://127.0.0.1:port), or a socket that accepts and never speaks.
class FakeCloud : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Tls,
        /// TLS with a certificate nobody trusts.
        UntrustedTls,
        Plain,
        /// Accepts connections and never reads or writes: a TLS handshake never ends.
        Mute,
    };

    explicit FakeCloud(Kind kind = Kind::Tls);
    ~FakeCloud() override;

    /// Lets the test client trust the test certificate, and nothing else changes.
    static void trustTestCertificate();

    [[nodiscard]] quint16 port() const;
    /// The root address, "https://localhost:port" or "http://127.0.0.1:port".
    [[nodiscard]] QUrl url(const QString& path = QString()) const;

    /// The reply for one path; paths without a route answer 404.
    void route(const QString& path, FakeReply reply);
    void setHandler(std::function<FakeReply(const FakeRequest&)> handler);

    /// Answers later: the handler gets the request and a function that sends the reply when called (once;
    /// nothing when the connection is gone). Takes precedence over the other handlers.
    using Respond = std::function<void(FakeReply)>;
    void setAsyncHandler(std::function<void(const FakeRequest&, Respond)> handler);

    [[nodiscard]] const QList<FakeRequest>& requests() const { return m_requests; }

    /// How many connections hold a request of which only a part has arrived.
    [[nodiscard]] int requestsArriving() const { return int(m_receiving.size()); }

    void clearRequests() { m_requests.clear(); }

private:
    void accept(QTcpSocket* socket);
    void serve(QTcpSocket* socket, const FakeRequest& request);
    static void send(QTcpSocket* socket, const FakeReply& reply);

    Kind m_kind;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, FakeReply> m_routes;
    std::function<FakeReply(const FakeRequest&)> m_handler;
    std::function<void(const FakeRequest&, Respond)> m_asyncHandler;
    QList<FakeRequest> m_requests;
    QSet<QTcpSocket*> m_receiving;
};

/// Runs the event loop until `done` or the time-out; answers `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

template <typename T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 5000)
{
    return waitUntil([&future] { return future.isFinished(); }, timeoutMs);
}

} // namespace orv
