/*
 * Bounds-checked big-endian reads over a borrowed byte view. The sequential reads test the bytes
 * they need before they move the cursor, so a throw leaves the position unchanged.
 */
#include "fonts/byte_stream_reader.h"

#include <string>

namespace orv {

// The subtraction cannot go negative, because `position` has already been tested against the size.
// With 10 bytes, position 8 admits a count of 2 but not 3, and position 10 admits only 0.
void ByteStreamReader::require(qint64 position, qint64 count) const
{
    // Positions come from the file itself: compare without adding, so no sum can wrap.
    if (position < 0 || count < 0 || position > m_bytes.size() || count > m_bytes.size() - position) {
        throw FontRangeError("read of " + std::to_string(count) + " bytes at " + std::to_string(position)
                             + " past the end of " + std::to_string(m_bytes.size()) + " bytes");
    }
}

quint8 ByteStreamReader::readU8()
{
    require(m_position, 1);
    return static_cast<quint8>(m_bytes[m_position++]);
}

quint16 ByteStreamReader::readU16()
{
    require(m_position, 2);
    const auto* data = reinterpret_cast<const quint8*>(m_bytes.data()) + m_position;
    m_position += 2;
    return static_cast<quint16>((data[0] << 8) | data[1]);
}

quint32 ByteStreamReader::readU32()
{
    require(m_position, 4);
    const auto* data = reinterpret_cast<const quint8*>(m_bytes.data()) + m_position;
    m_position += 4;
    // Each byte is widened to unsigned before its shift; a plain quint8 promotes to signed int,
    // where a top byte of 0x80 or more would reach the sign bit.
    return (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8) | quint32(data[3]);
}

QString ByteStreamReader::readString(qint64 position)
{
    require(position, 4);
    m_position = position + 4;
    return QString::fromUtf8(m_bytes.sliced(position, 4));
}

QByteArrayView ByteStreamReader::slice(qint64 position, qint64 length) const
{
    require(position, length);
    return m_bytes.sliced(position, length);
}

} // namespace orv
