#pragma once

#include "cloud/upload_util.h"
#include "fake_cloud.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace orv {

/// Object storage with its upload-token service, in the test process over HTTPS: the token service
/// ("/apptemp/gettoken.do"), the form upload ("/"), the resumable upload (init, parts, complete under
/// "/buckets/...") and the bucket's public addresses ("/pub/<key>"). It keeps what arrives, checks tokens
/// and buckets as the real service would, and can refuse, cut or stall any request.
class FakeStorage : public QObject
{
    Q_OBJECT
public:
    FakeStorage();

    /// Settings that point the program's upload client here (session id "TEST_SESSION01").
    [[nodiscard]] UploadSettings settings() const;
    [[nodiscard]] QString publicUrl(const QString& key) const;

    /// One part as it arrived.
    struct Part
    {
        QString uploadId;
        int number = 0;
        qsizetype size = 0;
    };

    /// One finished upload: its key, how it came and its size.
    struct Stored
    {
        QString key;
        bool form = false;
        qsizetype size = 0;
    };

    /// What the token service answers with; the default issues a token valid for 3600 s. `issueToken`
    /// makes the token text for a put policy's bucket and deadline.
    std::function<FakeReply(const FakeRequest&)> tokenReply;
    [[nodiscard]] QString issueToken(const QString& bucket, qint64 deadlineSeconds);
    QString bucket = QStringLiteral("labels");
    QString expires = QStringLiteral("3600");

    /// Answers instead of the storage when it returns a reply (a refusal, a cut or a stall).
    std::function<std::optional<FakeReply>(const FakeRequest&)> interfere;

    [[nodiscard]] int tokenRequests() const;

    [[nodiscard]] const QHash<QString, QByteArray>& objects() const { return m_objects; }

    [[nodiscard]] const QList<Stored>& stored() const { return m_stored; }

    [[nodiscard]] const QList<Part>& parts() const { return m_parts; }

    /// The "parts" lists of the complete calls, in arrival order.
    [[nodiscard]] const QList<nlohmann::ordered_json>& completions() const { return m_completions; }

    /// The most parts held unanswered at once: parts are answered only when no other request is arriving,
    /// so every part a client sends at once is counted.
    [[nodiscard]] int maxPartsInFlight() const { return m_maxInFlight; }

    [[nodiscard]] const FakeCloud& server() const { return m_server; }

private:
    FakeReply answer(const FakeRequest& request);
    FakeReply form(const FakeRequest& request);
    FakeReply init(const FakeRequest& request, const QString& bucket);
    FakeReply complete(const FakeRequest& request, const QString& uploadId, const QString& key);
    void holdPart(const FakeRequest& request, const QStringList& path, FakeCloud::Respond respond);
    void releaseParts();
    void releaseWhenQuiet();
    [[nodiscard]] bool tokenAccepted(const QString& token, const QString& bucket) const;

    FakeCloud m_server;
    QSet<QString> m_tokens;
    int m_issued = 0;
    QHash<QString, QByteArray> m_objects;
    QList<Stored> m_stored;
    QList<Part> m_parts;
    QHash<QString, QHash<int, QByteArray>> m_uploads;
    QList<nlohmann::ordered_json> m_completions;
    QList<std::pair<FakeCloud::Respond, FakeReply>> m_held;
    int m_maxInFlight = 0;
    QTimer m_watching;
    int m_quietPolls = 0;
};

} // namespace orv
