#include "base/style_utils.h"

namespace orv::StyleUtils {
namespace {

QString& languageSlot()
{
    static QString language = QStringLiteral("en");
    return language;
}

} // namespace

void setLanguage(const QString& language)
{
    languageSlot() = language;
}

QString language()
{
    return languageSlot();
}

QString getCustomDefaultText()
{
    if (languageSlot().startsWith(u"zh"))
        return QStringLiteral("双击输入内容");
    // Reads as an instruction; "DoubleClickInput" of older files stays a placeholder too.
    return QStringLiteral("Double-click to type");
}

bool isInputPlaceholder(const QString& text)
{
    return text == u"双击输入内容" || text == u"Double-click to type" || text == u"DoubleClickInput";
}

} // namespace orv::StyleUtils
