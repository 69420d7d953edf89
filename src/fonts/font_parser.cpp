/*
 * Turns the bytes of a font file into a display name, a family and a regular flag. Both parsers
 * build a reader over the bytes and pass it to FontName::fromReader inside `guarded`, which logs
 * an exception and returns none, so one broken file does not end a scan of many.
 */
#include "fonts/font_parser.h"

#include "base/log.h"
#include "fonts/byte_stream_reader.h"
#include "fonts/ttc_reader.h"
#include "fonts/ttf_reader.h"

#include <QRegularExpression>

#include <array>

namespace orv {
namespace {

// Style words that mark the regular face of a family, matched in this exact case.
constexpr std::array kRegularWords{"Regular", "Medium", "Normal"};

QString beforeFirstDash(const QString& text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? text : text.left(dash);
}

template <typename Read>
std::optional<FontName> guarded(Read read)
{
    try {
        return read();
    } catch (const std::exception& error) {
        jLog(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

} // namespace

FontName FontName::fromReader(const TTFReader& reader)
{
    QString fullName = reader.getNameID(TtfParserName::fullName).value_or(QString());
    bool regular = false;
    for (const char* word : kRegularWords)
        regular = regular || fullName.contains(QLatin1String(word));
    // The style words are cut out before the dash is looked for: "Foo Sans-Regular" becomes "Foo
    // Sans-" and then "Foo Sans".
    if (regular) {
        for (const char* word : kRegularWords)
            fullName.remove(QLatin1String(word));
    }
    FontName result;
    result.name = beforeFirstDash(fullName).remove(QLatin1Char('.')).trimmed();
    QString family = reader.getNameID(TtfParserName::fontFamily).value_or(QString());
    family.remove(QRegularExpression(QStringLiteral("[.;:]")));
    result.family = beforeFirstDash(family).trimmed();
    // Without a style word, a name equal to the family or a name without a space also counts as
    // regular. "Foo Bold" in family "Foo" meets none of the three and stays non-regular, so the
    // scan lets a regular face of "Foo" replace it.
    result.regular = regular || result.family == result.name || !result.name.contains(QLatin1Char(' '));
    return result;
}

namespace FontParser {

std::optional<FontName> parserTTF(QByteArrayView bytes)
{
    return guarded([&]() -> std::optional<FontName> { return FontName::fromReader(TTFReader(bytes, 0)); });
}

std::optional<FontName> parserTTC(QByteArrayView bytes)
{
    return guarded([&]() -> std::optional<FontName> {
        const TTCReader collection(bytes);
        if (!collection.fontReader())
            return std::nullopt;
        return FontName::fromReader(*collection.fontReader());
    });
}

} // namespace FontParser
} // namespace orv
