#pragma once

#include <QImage>
#include <QString>

class QPainter;
class QRectF;

/// Pictures drawn by element views: files read once and kept while unchanged, and the program's own assets.
namespace orv::PictureCache {

inline constexpr auto kErrorAsset = "images/ic_error";
inline constexpr auto kTemplateQRAsset = "images/ico_default_template_qr";

/// The picture in the file at `absolutePath`, read with its EXIF orientation applied; null when it cannot
/// be read. A file is read again once its size or modification time changes.
[[nodiscard]] QImage load(const QString& absolutePath);

/// Draws the asset `name` (a name of the constants above) stretched to `target`.
void paintAsset(QPainter& painter, const char* name, const QRectF& target);

/// Forgets every kept picture.
void clear();

} // namespace orv::PictureCache
