/*
 * Reads a font's table directory once into two maps by tag, then uses the name table's offset to
 * look up strings. The constructor fills the maps; getNameID() goes back to the bytes on each call
 * and walks the records in file order. A string that fails to decode is logged and skipped, while
 * a range error from the byte reader passes through to the caller.
 */
#include "fonts/ttf_reader.h"

#include "base/log.h"
#include "fonts/byte_stream_reader.h"

#include <QStringDecoder>

namespace orv {
namespace {

constexpr int kMacintosh = 1;
constexpr int kWindows = 3;

std::optional<QString> decodeUtf8(QByteArrayView bytes, QString& error)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("invalid UTF-8");
        return std::nullopt;
    }
    return text;
}

std::optional<QString> decodeUtf16BigEndian(QByteArrayView bytes, QString& error)
{
    if (bytes.size() % 2 != 0) {
        error = QStringLiteral("odd byte count %1 in UTF-16").arg(bytes.size());
        return std::nullopt;
    }
    QString text;
    text.reserve(bytes.size() / 2);
    const auto* data = reinterpret_cast<const quint8*>(bytes.data());
    // The high byte comes first whatever the machine's own order: 0x60 0x1D becomes U+601D.
    // Surrogate pairs pass through as two units.
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        text.append(QChar(static_cast<char16_t>((data[i] << 8) | data[i + 1])));
    return text;
}

} // namespace

TTFReader::TTFReader(QByteArrayView bytes, qint64 offset)
    : m_bytes(bytes)
{
    ByteStreamReader reader(bytes);
    reader.seek(offset + 4);
    const int tableCount = reader.readU16();
    for (int i = 0; i < tableCount; ++i) {
        // The directory header takes 12 bytes and each entry 16, so with offset 0 entry 2 starts
        // at byte 44.
        const qint64 entry = offset + 12 + 16 * qint64(i);
        const QString tag = reader.readString(entry);
        // Skips the tag and the checksum, four bytes each.
        reader.seek(entry + 8);
        const qint64 tableOffset = reader.readU32();
        const qint64 tableLength = reader.readU32();
        // Kept without adding `offset`: table offsets count from the start of the bytes, even
        // inside a collection.
        m_offsets.insert(tag, tableOffset);
        m_lengths.insert(tag, tableLength);
    }
}

std::optional<QString> TTFReader::getNameID(int nameId) const
{
    const auto table = m_offsets.constFind(QStringLiteral("name"));
    if (table == m_offsets.cend())
        return std::nullopt;
    const qint64 start = *table;
    ByteStreamReader reader(m_bytes);
    reader.seek(start + 2);
    const int recordCount = reader.readU16();
    // String offsets in the records count from this storage area, not from the table.
    const qint64 storage = start + reader.readU16();
    std::optional<QString> macintosh;
    for (int k = 0; k < recordCount; ++k) {
        reader.seek(start + 6 + 12 * qint64(k));
        const int platform = reader.readU16();
        // Skips the encoding and language ids, two bytes each.
        reader.seek(reader.position() + 4);
        const int id = reader.readU16();
        const qint64 length = reader.readU16();
        const qint64 stringOffset = reader.readU16();
        if (id != nameId || (platform != kMacintosh && platform != kWindows))
            continue;
        const QByteArrayView bytes = reader.slice(storage + stringOffset, length);
        QString error;
        const auto text =
                platform == kWindows ? decodeUtf16BigEndian(bytes, error) : decodeUtf8(bytes, error);
        if (!text) {
            jLog(QStringLiteral("Error: %1 %2 %3").arg(platform).arg(id).arg(error));
            continue;
        }
        if (platform == kWindows)
            return text;
        macintosh = text;
    }
    return macintosh;
}

} // namespace orv
