#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orv {

class TTFReader;

/// What one font file tells of itself.
struct FontName
{
    /// Shown to the user.
    QString name;
    QString family;
    /// The regular style of its family.
    bool regular = false;

    /// Name, family and style from a font's name table. Throws FontRangeError on a truncated table.
    [[nodiscard]] static FontName fromReader(const TTFReader& reader);
};

/// Readers of font files, which come from outside: any fault of a file gives none, logged, never a crash.
namespace FontParser {

[[nodiscard]] std::optional<FontName> parserTTF(QByteArrayView bytes);

/// Only the first font of a collection.
[[nodiscard]] std::optional<FontName> parserTTC(QByteArrayView bytes);

} // namespace FontParser
} // namespace orv
