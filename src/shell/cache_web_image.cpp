#include "shell/cache_web_image.h"

#include "base/app_lifetime.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace orv {
namespace {

// Ended while the application object still delivers events, as the cloud client is: a static one went after
// it and left the parts of unfinished downloads behind in its thread.
QNetworkAccessManager& network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (manager == nullptr) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        AppLifetime::endWhileTheApplicationLives(manager);
    }
    return *manager;
}

// Pictures of banners and logos are small; anything larger is refused rather than held in memory.
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

} // namespace

CacheWebImage::CacheWebImage(const QString& address, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("cacheWebImage"));
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        m_reply = network().get(QNetworkRequest(url));
        // The cap holds while the body arrives: a larger picture is dropped at once, not gathered first. The
        // announced size and the bytes waiting are checked as they come; progress signals alone are held back
        // by the network layer and may never come for a body that stops arriving.
        const auto dropWhenOverCap = [this] {
            if (m_reply == nullptr)
                return;
            const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > kMaxBytes || m_reply->bytesAvailable() > kMaxBytes)
                m_reply->abort();
        };
        connect(m_reply, &QNetworkReply::metaDataChanged, this, dropWhenOverCap);
        connect(m_reply, &QNetworkReply::readyRead, this, dropWhenOverCap);
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (m_reply != nullptr && (received > kMaxBytes || total > kMaxBytes))
                m_reply->abort();
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] {
            QNetworkReply* reply = m_reply;
            if (reply == nullptr)
                return;
            reply->deleteLater();
            const QByteArray bytes =
                    reply->error() == QNetworkReply::NoError ? reply->read(kMaxBytes) : QByteArray();
            const QImage image = QImage::fromData(bytes);
            if (image.isNull())
                fail();
            else
                showImage(image);
        });
        return;
    }
    const QString path = url.isLocalFile() ? url.toLocalFile() : address;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // Answer after construction, as a download would, so callers connect first.
    QTimer::singleShot(0, this, [this, image] {
        if (image.isNull())
            fail();
        else
            showImage(image);
    });
}

CacheWebImage::~CacheWebImage()
{
    if (m_reply)
        m_reply->abort();
}

void CacheWebImage::showImage(const QImage& image)
{
    m_image = image;
    setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    emit finished();
}

void CacheWebImage::fail()
{
    m_failed = true;
    m_image = QImage(QStringLiteral(":/images/ic_error.svg"));
    if (!m_image.isNull())
        setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    emit finished();
}

void CacheWebImage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (!m_image.isNull())
        setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace orv
