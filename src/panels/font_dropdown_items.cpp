/*
 * Builds the grouped entry list of the font pickers from the fonts that an installed source
 * function supplies. One static Lists holds the source and the two kept groups, so callers share
 * them. getFontDropdownItems reads a group from the source only while that group is empty, then
 * writes the entries afresh, so names and headers follow the current translation.
 */
#include "panels/font_dropdown_items.h"

#include "shell/translations.h"

#include <QHash>

namespace orv {
namespace {

struct Lists
{
    std::function<QList<FontChoice>()> source;
    QList<FontChoice> appFonts;
    QList<FontChoice> localFonts;
};

Lists& lists()
{
    static Lists l;
    return l;
}

DropDownItem entryOf(const FontChoice& font)
{
    return DropDownItem{fontDisplayName(font.name), font.id, {}, true};
}

} // namespace

QString fontDisplayName(const QString& name)
{
    // Stored name to translation key; a name not listed here goes out unchanged.
    static const QHash<QString, QString> keys{
            {QStringLiteral("思源黑体"), QStringLiteral("fontNames.hei")},
            {QStringLiteral("宋体"), QStringLiteral("fontNames.song")},
            {QStringLiteral("楷体"), QStringLiteral("fontNames.kai")},
            {QStringLiteral("隶书"), QStringLiteral("fontNames.li")},
            {QStringLiteral("幼圆体"), QStringLiteral("fontNames.youyuan")},
            {QStringLiteral("酷站快乐体"), QStringLiteral("fontNames.happy")},
            {QStringLiteral("竹石体"), QStringLiteral("fontNames.zhushi")},
    };
    const QString key = keys.value(name);
    if (key.isEmpty())
        return name;
    const QString shown = tr(key);
    // A result equal to the key counts as untranslated, and the stored name is shown instead.
    return shown == key ? name : shown;
}

void setFontChoiceSource(std::function<QList<FontChoice>()> source)
{
    lists().source = std::move(source);
}

QList<DropDownItem> getFontDropdownItems()
{
    Lists& l = lists();
    // Without a source nothing new is added, and a group that is still empty can be filled by a
    // later call.
    const QList<FontChoice> all = l.source ? l.source() : QList<FontChoice>();
    if (l.appFonts.isEmpty()) {
        for (const FontChoice& font : all) {
            if (font.appFont)
                l.appFonts.append(font);
        }
    }
    if (l.localFonts.isEmpty()) {
        for (const FontChoice& font : all) {
            if (!font.appFont)
                l.localFonts.append(font);
        }
    }
    QList<DropDownItem> items{DropDownItem{tr("appFont"), {}, {}, false}};
    for (const FontChoice& font : std::as_const(l.appFonts))
        items.append(entryOf(font));
    if (!l.localFonts.isEmpty()) {
        items.append(DropDownItem{tr("localFont"), {}, {}, false});
        for (const FontChoice& font : std::as_const(l.localFonts))
            items.append(entryOf(font));
    }
    return items;
}

void resetFontDropdownItems()
{
    lists().appFonts.clear();
    lists().localFonts.clear();
}

} // namespace orv
