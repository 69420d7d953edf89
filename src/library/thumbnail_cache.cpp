/*
 * Loads card pictures through a memory cache in front of a small worker pool. A hit or an unusable
 * path calls back before load returns, a miss calls back later, so callers must cope with both. UI
 * thread and workers share the cache, and its mutex guards every access.
 */
#include "library/thumbnail_cache.h"

#include "base/async.h"
#include "store/file_utils.h"

#include <QCache>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

namespace orv::ThumbnailCache {
namespace {

// A 300 by 400 picture costs 120000, so about 559 of them fit before the least recently used are
// dropped.
constexpr int kMaxPixels = 64 * 1024 * 1024;

struct Cache
{
    QMutex mutex;
    // Cost in pixels; a few hundred card pictures.
    QCache<QString, QImage> images{kMaxPixels};
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

QThreadPool& pool()
{
    static QThreadPool instance;
    instance.setMaxThreadCount(2);
    return instance;
}

QString keyOf(const QString& file, const QSize& box)
{
    const QFileInfo info(file);
    // With the change time in the key, a rewritten file misses its old entry, which simply ages
    // out.
    return QStringLiteral("%1|%2|%3x%4")
            .arg(file)
            .arg(info.lastModified().toMSecsSinceEpoch())
            .arg(box.width())
            .arg(box.height());
}

QImage readScaled(const QString& file, const QSize& box)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() || !box.isValid())
        return image;
    // Fits inside the box in proportion: 800x400 in a 200x200 box becomes 200x100.
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void load(const QString& path, const QSize& box, QObject* context, std::function<void(const QImage&)> done)
{
    const std::optional<QString> file = path.isEmpty() ? std::nullopt : FileUtils::getFile(path);
    if (!file) {
        done(QImage());
        return;
    }
    const QString key = keyOf(*file, box);
    {
        QMutexLocker lock(&cache().mutex);
        if (const QImage* hit = cache().images.object(key)) {
            // Copied under the lock, because a worker's insert may evict the cached object.
            // Unlocking before the callback lets it call load or clear without deadlock.
            const QImage image = *hit;
            lock.unlock();
            done(image);
            return;
        }
    }
    QtConcurrent::run(&pool(), [file = *file, box, key] {
        QImage image = readScaled(file, box);
        // Failed reads are not stored, so a later call tries the file again.
        if (!image.isNull()) {
            QMutexLocker lock(&cache().mutex);
            cache().images.insert(key, new QImage(image), static_cast<int>(image.width() * image.height()));
        }
        return image;
    }).then(context, Async::reported([done = std::move(done)](const QImage& image) { done(image); }));
}

void clear()
{
    QMutexLocker lock(&cache().mutex);
    cache().images.clear();
}

} // namespace orv::ThumbnailCache
