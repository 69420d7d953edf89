/*
 * Checks the collection header field by field, leaving the reader empty on a mismatch, and
 * otherwise opens a TTFReader at the first font's offset.
 */
#include "fonts/ttc_reader.h"

#include "fonts/byte_stream_reader.h"

namespace orv {

TTCReader::TTCReader(QByteArrayView bytes)
{
    ByteStreamReader reader(bytes);
    if (reader.readString(0) != QLatin1String("ttcf"))
        return;
    const int major = reader.readU16();
    const int minor = reader.readU16();
    if ((major != 1 && major != 2) || minor != 0)
        return;
    if (reader.readU32() == 0)
        return;
    // Counted from the start of the collection, so the whole view is passed along with it.
    const qint64 firstFont = reader.readU32();
    m_font.emplace(bytes, firstFont);
}

} // namespace orv
