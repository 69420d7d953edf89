#pragma once

#include <QList>
#include <QString>

#include <utility>

/// The user's language setting, the interface locale it gives, and the language and region the cloud
/// client sends with every request.
namespace orv::LangUtil {

inline constexpr auto kSystem = "system";
inline constexpr auto kChinese = "zh_CN";
inline constexpr auto kEnglish = "en";

/// Reads the setting under "Language" (storing "system" when there is none), computes the locale, the
/// "lang" header and the region, and switches the translations to that locale. Needs the preferences open.
void init();

/// The locale text ("en" or "zh") that a setting stands for; an unknown setting gives English.
[[nodiscard]] QString getLocale(const QString& setting);

/// "zh_CN" for a system locale beginning with "zh", "en" for everything else.
[[nodiscard]] QString getSystemLocaleString();

/// The platform's locale name, for example "zh_CN".
[[nodiscard]] QString getSystemLocale();

/// "zh-cn" for "zh", "en" for anything else.
[[nodiscard]] QString httpLangHeader(const QString& languageCode);

/// True while the interface language is Chinese.
[[nodiscard]] bool isChinese();

/// The settings page's name of the current setting: "Auto" translated, "中文" or "English".
[[nodiscard]] QString currentLanguage();

/// Stores the setting, changes the "lang" header and switches the interface; the region stays.
void setLanguage(const QString& setting);

/// The choices of the settings page, (label, setting) in order; the label "system" is shown translated.
[[nodiscard]] QList<std::pair<QString, QString>> languageOptions();

[[nodiscard]] QString currentLang();
/// The locale text computed at start ("en" or "zh").
[[nodiscard]] QString locale();
[[nodiscard]] QString langHeader();
[[nodiscard]] QString region();

} // namespace orv::LangUtil
