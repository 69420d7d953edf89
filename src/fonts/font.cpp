/*
 * Builds Font values from a built-in id, from cached JSON or from the name table of a font file.
 * toJson writes the same keys that fromJson reads, so the list saved after one scan can be read
 * back before the next. Reading a file maps it into memory where possible and picks the parser by
 * the file's extension.
 */
#include "fonts/font.h"

#include "base/font_util.h"
#include "base/json_read.h"
#include "base/log.h"
#include "fonts/font_parser.h"

#include <QFile>

namespace orv {
namespace {

// Larger than any real font file; a bigger file in a font folder is not read into memory.
constexpr qint64 kMaxFontFileBytes = qint64(256) << 20;

std::optional<FontName> readFontName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        jLog(QStringLiteral("font file %1 cannot be opened: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    if (file.size() > kMaxFontFileBytes) {
        jLog(QStringLiteral("font file %1 is too large (%2 bytes)").arg(path).arg(file.size()));
        return std::nullopt;
    }
    // Only the table directory and the name table are touched, so a mapped file reads a few pages.
    QByteArray copy;
    // Must not be used after this function returns: it points either into the mapping, which ends
    // with `file`, or into `copy`.
    QByteArrayView bytes;
    // An empty file is never mapped. It takes the readAll path, as does a file whose mapping
    // fails, and reaches the parser as zero bytes.
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArrayView(mapped, file.size());
    } else {
        copy = file.readAll();
        bytes = copy;
    }
    // Only the .ttc ending selects the collection parser; an .otf file goes through parserTTF like
    // a .ttf one.
    const bool collection = path.endsWith(QLatin1String(".ttc"), Qt::CaseInsensitive);
    return collection ? FontParser::parserTTC(bytes) : FontParser::parserTTF(bytes);
}

} // namespace

Font::Font(int id, QString name)
    : id(id)
    , name(std::move(name))
    , fontFamily(FontUtil::getFontFamily(id, std::nullopt))
{}

std::optional<Font> Font::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    JsonRead::ObjectReader reader(json, "font");
    Font font;
    font.id = reader.requiredInt("id");
    font.name = reader.textOr("name", QStringLiteral("思源黑体"));
    font.url = reader.textOr("url", QString());
    font.lang = reader.textOr("lang", QStringLiteral("zh-cn"));
    font.size = reader.intOr("size", 0);
    font.image = reader.textOr("image", QString());
    // Needs `font.id` to be read first, since the default family is derived from it.
    font.fontFamily = reader.textOr("fontFamily", FontUtil::getFontFamily(font.id, std::nullopt));
    font.regular = reader.flagOr("regular", true);
    if (!reader.ok())
        return std::nullopt;
    return font;
}

nlohmann::ordered_json Font::toJson() const
{
    return {{"id", id},
            {"name", JsonRead::toStd(name)},
            {"url", JsonRead::toStd(url)},
            {"lang", JsonRead::toStd(lang)},
            {"size", size},
            {"image", JsonRead::toStd(image)},
            {"fontFamily", JsonRead::toStd(fontFamily)},
            {"regular", regular}};
}

Font Font::file(const QString& path)
{
    Font font;
    font.url = path;
    const auto fontName = readFontName(path);
    // Name and family are both required. If either is empty, the font keeps its path but has an
    // empty family, which is the sign the folder scan tests to leave it out.
    if (!fontName || fontName->name.isEmpty() || fontName->family.isEmpty())
        return font;
    font.name = fontName->name;
    font.fontFamily = fontName->family;
    font.regular = fontName->regular;
    return font;
}

} // namespace orv
