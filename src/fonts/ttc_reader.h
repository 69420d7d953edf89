#pragma once

#include "fonts/ttf_reader.h"

#include <QByteArrayView>

#include <optional>

namespace orv {

/// The header of a TrueType collection ("ttcf", version 1.0 or 2.0, at least one font) and a reader of its
/// first font, the only one the program uses. Throws FontRangeError when the bytes end inside what it reads.
class TTCReader
{
public:
    explicit TTCReader(QByteArrayView bytes);

    /// The first font's reader, or none when the header is not a collection's.
    [[nodiscard]] const std::optional<TTFReader>& fontReader() const { return m_font; }

private:
    std::optional<TTFReader> m_font;
};

} // namespace orv
