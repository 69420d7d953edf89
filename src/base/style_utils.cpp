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
    return QStringLiteral("DoubleClickInput");
}

} // namespace orv::StyleUtils
