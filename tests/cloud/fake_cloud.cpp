/*
 * A small HTTP server inside the test process that records requests and sends prepared replies,
 * over TLS or plain TCP. Each accepted connection collects bytes until one whole request is there,
 * which is logged and then answered by the async handler, the plain handler or the table of
 * routes, in that order. The reply's mode decides whether it is sent in full, cut short, stalled
 * or withheld. All of this is driven by Qt signals, so a test has to keep the event loop running
 * while it waits, as `waitUntil` does.
 */
#include "fake_cloud.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace orv {

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(ORV_CLOUD_TEST_DATA "/") + QLatin1String(name);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Ends the test program at once, so a missing certificate or key is not mistaken for a failed
    // connection later.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

} // namespace

namespace {

// As a web server decodes a query: '+' is a blank, then percent escapes.
QString formDecoded(QString text)
{
    // Blanks must come first: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c". The other way round,
    // the escaped plus would turn into a blank too.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toLatin1());
}

} // namespace

QString FakeRequest::param(const QString& key) const
{
    // The items are taken fully encoded, so that `formDecoded` does all the decoding itself. The
    // first parameter with the name wins, and an absent one gives a null string.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyEncoded)) {
        if (formDecoded(name) == key)
            return formDecoded(value);
    }
    return QString();
}

QStringList FakeRequest::paramKeys() const
{
    QStringList keys;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded))
        keys << formDecoded(key);
    return keys;
}

nlohmann::ordered_json FakeRequest::json() const
{
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing.
    return nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
}

// Wraps the data as the service's body with `code`, `message` and `data`. A non-zero `code`
// changes only the body; the HTTP status keeps its default.
FakeReply FakeReply::envelope(const nlohmann::ordered_json& data, int code)
{
    nlohmann::ordered_json body = {{"code", code}, {"message", code == 0 ? "ok" : "failed"}, {"data", data}};
    return json(body);
}

FakeReply FakeReply::json(const nlohmann::ordered_json& value)
{
    FakeReply reply;
    reply.body = QByteArray::fromStdString(value.dump());
    return reply;
}

FakeReply FakeReply::text(int status, QByteArray reason, QByteArray body)
{
    FakeReply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    reply.contentType = "text/plain";
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::redirect(QByteArray location)
{
    FakeReply reply = text(302, "Found", "");
    reply.location = std::move(location);
    return reply;
}

FakeCloud::FakeCloud(Kind kind)
    : m_kind(kind)
{
    if (kind == Kind::Tls || kind == Kind::UntrustedTls) {
        const bool trusted = kind == Kind::Tls;
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(
                QSslCertificate(readFile(dataFile(trusted ? "test_server.crt" : "untrusted_server.crt"))));
        config.setPrivateKey(
                QSslKey(readFile(dataFile(trusted ? "test_server.key" : "untrusted_server.key")), QSsl::Rsa));
        // The server asks the client for no certificate; checking the server's own is the client's
        // part.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        // This signal comes when a socket is in the queue, for TLS after the handshake.
        // `newConnection` can come earlier, when there is nothing to take yet.
        connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (m_server->hasPendingConnections())
                accept(m_server->nextPendingConnection());
        });
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
        connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
            while (m_server->hasPendingConnections()) {
                QTcpSocket* socket = m_server->nextPendingConnection();
                // For the remaining kinds the socket is taken but never read. `url()` gives such a
                // server an https address, so the client connects and then waits for a handshake
                // that never comes.
                if (m_kind == Kind::Plain)
                    accept(socket);
            }
        });
    }
    // With no port given the system picks a free one, so several servers can run side by side;
    // `port()` and `url()` read it back.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("fake cloud cannot listen");
}

FakeCloud::~FakeCloud() = default;

// Adds the test certificate to the default authorities of the whole process. It must run before a
// client takes its configuration from the default. The certificate used by `Kind::UntrustedTls` is
// not added here.
void FakeCloud::trustTestCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(QSslCertificate(readFile(dataFile("test_server.crt"))));
    QSslConfiguration::setDefaultConfiguration(config);
}

quint16 FakeCloud::port() const
{
    return m_server->serverPort();
}

QUrl FakeCloud::url(const QString& path) const
{
    const QString root = m_kind == Kind::Plain ? QStringLiteral("http://127.0.0.1:%1")
                                               : QStringLiteral("https://localhost:%1");
    return QUrl(root.arg(port()) + path);
}

void FakeCloud::route(const QString& path, FakeReply reply)
{
    m_routes.insert(path, std::move(reply));
}

void FakeCloud::setHandler(std::function<FakeReply(const FakeRequest&)> handler)
{
    m_handler = std::move(handler);
}

void FakeCloud::setAsyncHandler(std::function<void(const FakeRequest&, Respond)> handler)
{
    m_asyncHandler = std::move(handler);
}

void FakeCloud::accept(QTcpSocket* socket)
{
    socket->setParent(this);
    // One buffer per connection, shared with the lambda below, because a request may arrive in
    // several pieces.
    auto buffer = std::make_shared<QByteArray>();
    // A connection closed midway (a client that gave up) no longer brings a request.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_receiving.remove(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_receiving.remove(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Marks the socket as being in the middle of a request; the mark goes when the request is
        // complete or the connection ends.
        m_receiving.insert(socket);
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        FakeRequest request;
        request.secure = m_kind != Kind::Plain;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QUrl target(QString::fromLatin1(first.value(1)));
        request.path = target.path(QUrl::FullyEncoded);
        request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // Header names were stored in lower case, so this finds the length however the client
        // wrote it. Without the header the body counts as empty.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers: with `end` at 100 and a body of 20 bytes,
        // 124 must have arrived. Until then the next `readyRead` parses again from the start of
        // the buffer.
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        buffer->clear();
        m_receiving.remove(socket);
        // Logged before it is answered, so a handler that looks at the log already finds its own
        // request there.
        m_requests.append(request);
        serve(socket, request);
    });
}

void FakeCloud::serve(QTcpSocket* socket, const FakeRequest& request)
{
    if (m_asyncHandler) {
        // A test may answer long after the client has gone; the guard is null once the socket is
        // deleted, and the reply is dropped.
        const QPointer<QTcpSocket> guard(socket);
        m_asyncHandler(request, [guard](const FakeReply& reply) {
            if (guard)
                send(guard, reply);
        });
        return;
    }
    FakeReply reply;
    if (m_handler) {
        // A handler takes over completely: the routes are not consulted while one is set. Routes
        // match the exact path, without the query.
        reply = m_handler(request);
    } else if (m_routes.contains(request.path)) {
        reply = m_routes.value(request.path);
    } else {
        reply = FakeReply::text(404, "Not Found", "no such path");
    }
    send(socket, reply);
}

void FakeCloud::send(QTcpSocket* socket, const FakeReply& reply)
{
    if (reply.mode == FakeReply::Mode::Silent)
        return;
    const bool cut = reply.mode != FakeReply::Mode::Answer;
    // A cut reply promises more than it sends: a body of 10 bytes is announced as 1010 and only 5
    // are written, so the client knows that data is still due.
    const qsizetype announced = reply.body.size() + (cut ? 1000 : 0);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(cut ? reply.body.left(reply.body.size() / 2) : reply.body);
    // The connection stays open, so the client runs into its own time-out. The other cut mode goes
    // on to close it, and the client sees the body end too soon.
    if (reply.mode == FakeReply::Mode::StallMidBody)
        return;
    socket->flush();
    socket->disconnectFromHost();
}

// Keeps the event loop turning until `done` answers true or the time is up. `done` is asked once
// more at the end, so a condition met in the last pass still counts; it is called repeatedly and
// should have no side effects.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace orv
