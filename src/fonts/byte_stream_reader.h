#pragma once

#include <QByteArrayView>
#include <QString>

#include <stdexcept>

namespace orv {

/// A read that would go past the end of the bytes. Font files come from outside, so every read checks.
class FontRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

/// A cursor over big-endian bytes. The bytes are not copied: they must outlive the reader. Every read
/// throws FontRangeError instead of reading past the end.
class ByteStreamReader
{
public:
    explicit ByteStreamReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {}

    [[nodiscard]] qint64 position() const { return m_position; }

    [[nodiscard]] qint64 size() const { return m_bytes.size(); }

    /// Moves the cursor; a position past the end fails at the next read.
    void seek(qint64 position) { m_position = position; }

    quint8 readU8();
    quint16 readU16();
    quint32 readU32();

    /// The four bytes at `position` taken as four characters (UTF-8); the cursor moves to `position` + 4.
    QString readString(qint64 position);

    /// `length` bytes from `position`, without moving the cursor.
    [[nodiscard]] QByteArrayView slice(qint64 position, qint64 length) const;

private:
    void require(qint64 position, qint64 count) const;

    QByteArrayView m_bytes;
    qint64 m_position = 0;
};

} // namespace orv
