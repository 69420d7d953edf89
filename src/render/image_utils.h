#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

/// Captures of drawn pages: encoding, cropping and the process-wide capture quality.
namespace orv::ImageUtils {

/// Quality of captures when the caller names none: 100 or more gives PNG, less JPEG at that quality.
[[nodiscard]] int captureQuality();
void setCaptureQuality(int quality);

/// PNG when `quality` is 100 or more, else JPEG at that quality. Fails when the image is empty or the
/// encoder yields no bytes.
[[nodiscard]] Result<QByteArray> encodeImage(const QImage& image, int quality);

/// Draws `paint` on a transparent image of `logicalSize` × `pixelRatio` pixels (rounded), the painter
/// scaled by `pixelRatio` so that the drawing works in logical units.
[[nodiscard]] QImage
renderImage(const QSizeF& logicalSize, double pixelRatio, const std::function<void(QPainter&)>& paint);

/// The bytes of a drawing at `logicalSize` captured at `pixelRatio`, encoded by `quality` (the capture
/// quality when none is given). Fails on an empty size or an image that yields no bytes.
[[nodiscard]] Result<QByteArray> createImageFromWidget(const std::function<void(QPainter&)>& paint,
                                                       const QSizeF& logicalSize,
                                                       double pixelRatio,
                                                       std::optional<int> quality = std::nullopt);

/// The PNG bytes of a drawing captured at pixel ratio 2, as thumbnails take the canvas; absent, with the
/// reason on standard output, on failure.
[[nodiscard]] std::optional<QByteArray> getBitmapFromContext(const std::function<void(QPainter&)>& paint,
                                                             const QSizeF& logicalSize);

/// The PNG bytes (compression level 6) of the rectangle of `image`; parts outside the image are
/// transparent. Fails on an empty rectangle.
[[nodiscard]] Result<QByteArray> cropImage(const QImage& image, int x, int y, int width, int height);

} // namespace orv::ImageUtils
