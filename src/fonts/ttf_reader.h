#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>

namespace orv {

/// The name ids read from a font's name table.
namespace TtfParserName {
inline constexpr int fontFamily = 1;
inline constexpr int fullName = 4;
} // namespace TtfParserName

/// The table directory of one TrueType/OpenType font, which starts `offset` bytes into `bytes` (0 for a
/// single font, the font's entry for a member of a collection). The bytes are not copied: they must
/// outlive the reader. Throws FontRangeError when the directory runs past the end of the bytes.
class TTFReader
{
public:
    TTFReader(QByteArrayView bytes, qint64 offset);

    /// The text of name record `nameId`: the first Windows record (UTF-16BE), else the last Macintosh
    /// record (UTF-8), else none. Throws FontRangeError when the name table runs past the end.
    [[nodiscard]] std::optional<QString> getNameID(int nameId) const;

    [[nodiscard]] const QHash<QString, qint64>& tableOffsets() const { return m_offsets; }

    [[nodiscard]] const QHash<QString, qint64>& tableLengths() const { return m_lengths; }

private:
    QByteArrayView m_bytes;
    QHash<QString, qint64> m_offsets;
    QHash<QString, qint64> m_lengths;
};

} // namespace orv
