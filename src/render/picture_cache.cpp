#include "render/picture_cache.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <map>
#include <memory>

// Resources of a static library are registered by hand, from the global namespace that their
// registration function lives in.
static void initResources()
{
    Q_INIT_RESOURCE(render);
}

namespace orv::PictureCache {
namespace {

struct Entry
{
    QImage image;
    qint64 size = 0;
    QDateTime modified;
};

// Pictures are weighed in kilobytes; the budget keeps a few dozen label pictures.
QCache<QString, Entry>& cache()
{
    static QCache<QString, Entry> entries(256 * 1024);
    return entries;
}

// Beyond this a picture is refused rather than decoded: 100 megapixels.
constexpr qint64 kMaxPixels = 100'000'000;

} // namespace

QImage load(const QString& absolutePath)
{
    const QFileInfo info(absolutePath);
    if (!info.isFile())
        return {};
    if (const Entry* entry = cache().object(absolutePath)) {
        if (entry->size == info.size() && entry->modified == info.lastModified())
            return entry->image;
    }
    QImageReader reader(absolutePath);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    auto entry = std::make_unique<Entry>(Entry{image, info.size(), info.lastModified()});
    const auto cost = static_cast<qsizetype>(std::max<qint64>(1, image.sizeInBytes() / 1024));
    cache().insert(absolutePath, entry.release(), cost);
    return image;
}

void paintAsset(QPainter& painter, const char* name, const QRectF& target)
{
    static const bool registered = [] {
        initResources();
        return true;
    }();
    (void)registered;
    static std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
    auto& renderer = renderers[QLatin1String(name)];
    if (renderer == nullptr)
        renderer = std::make_unique<QSvgRenderer>(QStringLiteral(":/%1.svg").arg(QLatin1String(name)));
    if (renderer->isValid())
        renderer->render(&painter, target);
}

void clear()
{
    cache().clear();
}

} // namespace orv::PictureCache
