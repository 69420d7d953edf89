/*
 * One process-wide State holds the chosen setting and what follows from it. At start, init takes
 * the setting from the preferences, or "system" when none is stored, turns it into a locale text
 * and from that sets the request header, the default style language and the translations. A later
 * setLanguage takes the same path but leaves the start locale and the region as init computed
 * them. The preferences must be open before either is called.
 */
#include "shell/lang_util.h"

#include "base/log.h"
#include "base/style_utils.h"
#include "platform/system_locale.h"
#include "shell/translations.h"
#include "store/sp_utils.h"

#include <QSettings>

namespace orv::LangUtil {
namespace {

struct State
{
    QString currentLang = QString::fromLatin1(kSystem);
    QString locale = QString::fromLatin1(kEnglish);
    QString langHeader = QString::fromLatin1(kEnglish);
    QString region = QStringLiteral("CN");
};

State& state()
{
    static State s;
    return s;
}

// The locale table: setting key to locale text, also the supported locales in order.
QString lookUp(const QString& key)
{
    if (key == QLatin1String(kEnglish))
        return QStringLiteral("en");
    if (key == QLatin1String(kChinese))
        return QStringLiteral("zh");
    return {};
}

// The header is set first because isChinese reads it. For "zh" it becomes "zh-cn", so isChinese is
// true and the style language is "zh_CN".
void applyHeader(const QString& localeText)
{
    state().langHeader = httpLangHeader(localeText.section(QLatin1Char('_'), 0, 0));
    // The default text of a new text element follows the interface language.
    StyleUtils::setLanguage(isChinese() ? QStringLiteral("zh_CN") : QStringLiteral("en"));
}

} // namespace

void init()
{
    QSettings& prefs = SpUtils::prefs();
    QString setting = prefs.value(QLatin1String(SpUtils::kLanguage)).toString();
    if (setting.isEmpty()) {
        setting = QString::fromLatin1(kSystem);
        prefs.setValue(QLatin1String(SpUtils::kLanguage), setting);
    }
    State& s = state();
    s.locale = getLocale(setting);
    s.currentLang = setting;
    applyHeader(s.locale);
    const QString system = getSystemLocale();
    const qsizetype underscore = system.lastIndexOf(QLatin1Char('_'));
    // The text after the last underscore is the region: "en_US" gives "US" and "zh_Hans_CN" gives
    // "CN". A name without an underscore falls back to "CN".
    s.region = underscore >= 0 ? system.mid(underscore + 1) : QStringLiteral("CN");
    // The translations switch last, so whatever reacts to the switch already reads the new header
    // and region.
    Translations::instance().setLocale(s.locale);
    jLog(QStringLiteral("init Locale=> ") + s.locale);
}

QString getLocale(const QString& setting)
{
    const QString key = setting == QLatin1String(kSystem) ? getSystemLocaleString() : setting;
    const QString found = lookUp(key);
    return found.isEmpty() ? QStringLiteral("en") : found;
}

QString getSystemLocaleString()
{
    const QString name = getSystemLocale();
    // The prefix test also catches names such as "zh_TW", which the table does not list and which
    // would otherwise end up as English.
    if (name.startsWith(u"zh"))
        return QString::fromLatin1(kChinese);
    if (!lookUp(name).isEmpty())
        return name;
    return QString::fromLatin1(kEnglish);
}

QString getSystemLocale()
{
    return SystemLocale::name();
}

QString httpLangHeader(const QString& languageCode)
{
    return languageCode == u"zh" ? QStringLiteral("zh-cn") : QStringLiteral("en");
}

bool isChinese()
{
    return state().langHeader.startsWith(u"zh");
}

QList<std::pair<QString, QString>> languageOptions()
{
    return {{QString::fromLatin1(kSystem), QString::fromLatin1(kSystem)},
            {QStringLiteral("中文"), QString::fromLatin1(kChinese)},
            {QStringLiteral("English"), QString::fromLatin1(kEnglish)}};
}

QString currentLanguage()
{
    const QString& current = state().currentLang;
    for (const auto& [label, value] : languageOptions()) {
        if (value != current)
            continue;
        if (value == QLatin1String(kSystem))
            return orv::tr("languageSwitchSystem");
        return label;
    }
    // A stored setting outside the list is shown as English, in step with the fallback in
    // getLocale.
    return QStringLiteral("English");
}

void setLanguage(const QString& setting)
{
    state().currentLang = setting;
    SpUtils::prefs().setValue(QLatin1String(SpUtils::kLanguage), setting);
    const QString localeText = getLocale(setting);
    applyHeader(localeText);
    Translations::instance().setLocale(localeText);
}

QString currentLang()
{
    return state().currentLang;
}

QString locale()
{
    return state().locale;
}

QString langHeader()
{
    return state().langHeader;
}

QString region()
{
    return state().region;
}

} // namespace orv::LangUtil
