#pragma once

#include <QImage>
#include <QPainter>

#include <functional>

namespace orv::test {

/// A white image of `width` × `height` with `paint` drawn on it.
inline QImage drawOnWhite(int width, int height, const std::function<void(QPainter&)>& paint)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

/// True when the pixel is mostly ink: darker than mid grey.
inline bool isDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128;
}

} // namespace orv::test
