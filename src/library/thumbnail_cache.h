#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace orv {

/// Thumbnails of the library cards: read and scaled off the UI thread, kept by file and change time so a
/// list that is drawn again reads nothing twice.
namespace ThumbnailCache {

/// Loads the picture at the stored relative `path` no larger than `box` and hands it to `done` on the UI
/// thread while `context` lives; a null image when it cannot be read. Answers at once from the cache.
void load(const QString& path, const QSize& box, QObject* context, std::function<void(const QImage&)> done);

/// Forgets every picture (tests, and after the documents folder changes).
void clear();

} // namespace ThumbnailCache
} // namespace orv
