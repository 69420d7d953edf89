#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>

// What the spreadsheet benchmarks share: a csv of N rows, "Item 00001" and "SKU-00000001", and the
// process's resident and peak memory.

namespace orv::bench {

inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

/// A csv with a title row and `rows` rows of a name and a code, written once per count.
inline QString csvOf(int rows)
{
    const QString path = scratch().filePath(QStringLiteral("rows-%1.csv").arg(rows));
    if (QFile::exists(path))
        return path;
    QByteArray text = "name,code\n";
    text.reserve(qsizetype(rows) * 24 + 16);
    for (int i = 1; i <= rows; ++i)
        text += "Item " + QByteArray::number(i).rightJustified(5, '0') + ",SKU-"
                + QByteArray::number(i).rightJustified(8, '0') + "\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

inline qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

/// Resets the peak resident size, so that VmHWM afterwards covers only what follows.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace orv::bench
