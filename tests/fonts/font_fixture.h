#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <utility>
#include <vector>

namespace orv::test {

/// Builders of small font files, for readers that must survive any bytes.
struct NameRecord
{
    quint16 platform = 3;
    quint16 nameId = 4;
    QByteArray bytes;
};

inline void appendU16(QByteArray& bytes, quint32 value)
{
    bytes.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
}

inline void appendU32(QByteArray& bytes, quint32 value)
{
    appendU16(bytes, value >> 16);
    appendU16(bytes, value & 0xFFFF);
}

inline QByteArray utf16BigEndian(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text)
        appendU16(bytes, c.unicode());
    return bytes;
}

/// A name table holding `records` in order, with their strings stored one after another.
inline QByteArray nameTable(const std::vector<NameRecord>& records)
{
    QByteArray table;
    appendU16(table, 0);
    appendU16(table, quint32(records.size()));
    appendU16(table, quint32(6 + 12 * records.size()));
    QByteArray storage;
    for (const NameRecord& record : records) {
        appendU16(table, record.platform);
        appendU16(table, record.platform == 3 ? 1 : 0);
        appendU16(table, record.platform == 3 ? 0x409 : 0);
        appendU16(table, record.nameId);
        appendU16(table, quint32(record.bytes.size()));
        appendU16(table, quint32(storage.size()));
        storage.append(record.bytes);
    }
    return table + storage;
}

/// A font of the given tables, its directory at `base` bytes into the file it will be part of.
inline QByteArray sfnt(const std::vector<std::pair<QByteArray, QByteArray>>& tables, quint32 base = 0)
{
    QByteArray head;
    appendU32(head, 0x00010000);
    appendU16(head, quint32(tables.size()));
    appendU16(head, 0);
    appendU16(head, 0);
    appendU16(head, 0);
    QByteArray data;
    const quint32 dataStart = base + 12 + 16 * quint32(tables.size());
    for (const auto& [tag, table] : tables) {
        head.append(tag.left(4));
        appendU32(head, 0);
        appendU32(head, dataStart + quint32(data.size()));
        appendU32(head, quint32(table.size()));
        data.append(table);
    }
    return head + data;
}

/// A single font with full name `fullName` and family `family` as Windows records.
inline QByteArray namedFont(const QString& fullName, const QString& family)
{
    return sfnt({{"name", nameTable({{3, 1, utf16BigEndian(family)}, {3, 4, utf16BigEndian(fullName)}})}});
}

/// A collection header of `version` holding one font, then that font.
inline QByteArray
collection(const QString& fullName, const QString& family, quint32 major = 1, quint32 minor = 0)
{
    constexpr quint32 headerSize = 16;
    QByteArray bytes("ttcf");
    appendU16(bytes, major);
    appendU16(bytes, minor);
    appendU32(bytes, 1);
    appendU32(bytes, headerSize);
    bytes.append(
            sfnt({{"name", nameTable({{3, 1, utf16BigEndian(family)}, {3, 4, utf16BigEndian(fullName)}})}},
                 headerSize));
    return bytes;
}

} // namespace orv::test
