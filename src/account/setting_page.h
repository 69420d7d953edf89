#pragma once

#include <QWidget>

#include <functional>

namespace orv {

class SettingRow;

namespace kit {
class CustomPopupMenuController;
}

/// The settings page: about, language, shortcut map, clear cache, and the version with the update check.
/// A vendor's configuration can hide entries ("1-1" to "1-5").
class SettingPage : public QWidget
{
    Q_OBJECT
public:
    /// Runs the update check from the settings; the update checker installs it.
    using UpdateCheck = std::function<void(QWidget* context)>;

    explicit SettingPage(QWidget* parent = nullptr);

    /// Until an update check is installed, the version entry shows the version only.
    static void setUpdateCheck(UpdateCheck check);

    [[nodiscard]] bool menuOpen() const { return m_menuOpen; }

    /// The user ran the update check from this page.
    [[nodiscard]] bool upgradeStarted() const { return m_upgradeStarted; }

    /// Sets the entries from the configuration, the cache size and the language.
    void refresh();

private:
    [[nodiscard]] QWidget* buildLanguageMenu();
    void chooseLanguage(const QString& value);
    void measureCache();
    void cleanCache();
    void showAbout();
    void showShortcutMap();
    void checkForUpdate();

    kit::CustomPopupMenuController* m_languageMenu;
    SettingRow* m_about;
    SettingRow* m_language;
    SettingRow* m_shortcutMap;
    SettingRow* m_cache;
    SettingRow* m_version;
    QString m_versionName;
    bool m_menuOpen = false;
    bool m_upgradeStarted = false;
};

} // namespace orv
