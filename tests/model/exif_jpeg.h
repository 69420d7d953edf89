#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace orv::test {

/// A JPEG of `size` pixels whose EXIF block holds the orientation tag (0x0112) with `orientation`.
inline QByteArray jpegWithOrientation(quint16 orientation, QSize size = QSize(400, 200))
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(&buffer, "JPEG");
    // "Exif\0\0", a little-endian TIFF header and one IFD entry: tag 0x0112, SHORT, count 1.
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    exif.append(char(orientation & 0xff)).append(char(orientation >> 8)).append(QByteArray(2, 0));
    exif.append(QByteArray(4, 0));
    QByteArray segment("\xff\xe1", 2);
    const int length = exif.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return jpeg.insert(2, segment);
}

} // namespace orv::test
