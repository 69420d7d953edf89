#pragma once

#include "base/result.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

class QSettings;

namespace orv {
class SecretStore;
}

/// The program's preferences under fixed keys. Values written here are visible to readers at once; the
/// writes that "wait for the store" also flush it to disk. Credentials inside stored JSON go to the
/// per-user keyring, never into the preferences file.
namespace orv::SpUtils {

inline constexpr auto kLanguage = "Language";
inline constexpr auto kLoginUser = "LoginUser";
inline constexpr auto kMineConfig = "mineConfig";
inline constexpr auto kExcelPaths = "ExcelPaths";
inline constexpr auto kCreateTemplates = "CreateTemplates";
inline constexpr auto kSystemFontMap = "systemFontMap";
inline constexpr auto kShareCodeHistory = "KEY_SHARE_CODE_HISTORY";
inline constexpr auto kNewAppVersion = "NewAppVersion";
inline constexpr auto kHaveFeedbackMsg = "HaveFeedbackMsg";
inline constexpr auto kDeviceId = "DeviceId";
inline constexpr auto kLastPrinter = "LastPrinter";
inline constexpr auto kQiNiuToken = "QiNiuToken";

/// Opens the user's preferences and the desktop keyring.
void init();

/// Opens preferences kept in an INI file at `path`; tests use a temporary file.
void initWithFile(const QString& path);

/// Writes pending changes and lets go of the preferences; the next use opens them again.
void close();

/// Replaces where credentials are kept; tests install a fake.
void setSecretStore(std::unique_ptr<SecretStore> store);

[[nodiscard]] QSettings& prefs();

/// Writes `json` under `key` with the text field `secretField` taken out and kept protected: in the keyring,
/// or, when no keyring answers, in memory for this run only. The outcome is the keyring's.
QFuture<Status>
saveProtectedJson(const QString& key, nlohmann::ordered_json json, const QString& secretField);

/// Reads what `saveProtectedJson` wrote, with the secret put back. A value an older version stored with
/// the secret in the clear is read as it is and its secret moved into the keyring.
[[nodiscard]] QFuture<std::optional<nlohmann::ordered_json>> readProtectedJson(const QString& key,
                                                                               const QString& secretField);

/// The signed-in user as the JSON the cloud hands over, its token kept in the keyring.
[[nodiscard]] QFuture<std::optional<nlohmann::ordered_json>> getUserInfoJson();
QFuture<Status> saveUserInfoJson(nlohmann::ordered_json user);
void logoutUserInfo();

[[nodiscard]] std::optional<QString> getMineConfig();
void saveMineConfig(const QString& text);
[[nodiscard]] std::optional<QString> getCreateTemplates();
void saveCreateTemplates(const QString& text);
[[nodiscard]] std::optional<QString> getNewAppVersionFound();
void saveNewAppVersionFound(const QString& text);

[[nodiscard]] std::optional<QStringList> getExcelPaths();
void saveExcelPaths(const QStringList& paths);
[[nodiscard]] std::optional<QStringList> getShareList();
/// An empty list leaves the stored history as it is.
void saveShareList(const QStringList& codes);

/// True when never written.
[[nodiscard]] bool getHaveFeedbackMsg();
void saveHaveFeedbackMsg(bool value);

[[nodiscard]] std::optional<QString> getSystemFontList();
void saveSystemFontList(const QString& text);

[[nodiscard]] std::optional<QString> getValue(const QString& key);
/// Absent text removes the key.
void saveValue(const QString& key, const std::optional<QString>& text);
void removeTemplateIndex(const QString& key);

} // namespace orv::SpUtils
