#pragma once

#include "base/result.h"

#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace orv {

/// One file to put into object storage: the local file's absolute path and the object key it goes under.
struct UploadFile
{
    QString path;
    QString key;
};

/// Where and how patiently the storage client talks to object storage.
struct StorageSettings
{
    /// The storage's upload host, an https address such as "https://upload.example.com"; a deployment
    /// setting without a built-in value.
    QUrl uploadHost;
    /// A request that sends and receives nothing for this long fails.
    int idleTimeoutMs = 15000;
};

/// A client of the object storage's upload API. Files below `kPartSize` go up in one multipart/form-data
/// POST (fields "token", "key", "file"); larger ones in a resumable upload: an init call, parts of
/// `kPartSize` (the last one shorter) with at most `kMaxPartsInFlight` outstanding, and a complete call
/// listing every part's etag in order. The bucket and deadline come from the token's put policy. Each put
/// has exactly one outcome and nothing is retried. All calls come from the UI thread.
class QiNiuStorage : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kPartSize = 4 * 1024 * 1024;
    static constexpr int kMaxPartsInFlight = 5;

    explicit QiNiuStorage(QObject* parent = nullptr);
    /// Puts still under way end without an outcome.
    ~QiNiuStorage() override;

    void setSettings(StorageSettings settings) { m_settings = std::move(settings); }

    [[nodiscard]] const StorageSettings& settings() const { return m_settings; }

    /// Puts one file; the result is the key the storage reports, or the reason the put failed (an
    /// unreadable token, an expired deadline, a missing file, a refusal, a broken or stalled connection, a
    /// reply without a key).
    [[nodiscard]] QFuture<Result<QString>> putFile(const UploadFile& file, const QString& token);

    /// `putFile` that yields the stored key, or "" on any failure, which is logged with the key.
    [[nodiscard]] QFuture<QString> uploadFile(const UploadFile& file, const QString& token);

    /// Starts every put at once and yields their results in the order of `files` once all have ended.
    [[nodiscard]] QFuture<QStringList> uploadFiles(const QList<UploadFile>& files, const QString& token);

private:
    struct Reply
    {
        int status = 0;
        QByteArray body;
        QString error;
    };

    using OnReply = std::function<void(const Reply&)>;
    class FormPut;
    class PartsPut;

    QNetworkReply* send(QNetworkRequest request,
                        const QByteArray& verb,
                        const QByteArray& body,
                        const QString& token,
                        OnReply done);
    [[nodiscard]] QUrl endpoint(const QString& path) const;

    QNetworkAccessManager m_network;
    StorageSettings m_settings;
};

} // namespace orv
