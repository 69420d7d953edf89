#pragma once

#include "base/result.h"
#include "cloud/user_model.h"
#include "cloud/vendor_model.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// How the template libraries show their templates; a grid of several columns is the one kind.
enum class TemplateDisplayType
{
    MutilColumn,
};

/// The process-wide state that pages of several areas read.
struct AppState
{
    bool isProduct = false;
    /// The signed-in account, restored at start from "LoginUser".
    std::optional<UserModel> user;
    /// There are unread feedback replies; true when never stored.
    bool haveFeedbackMsg = true;
    /// The vendor's desktop configuration as the service sends it (logos, banners, mall, hidden menus).
    std::optional<nlohmann::ordered_json> pConfig;
    /// The vendor id of the last configuration received from the service.
    std::optional<QString> vendorId;
    /// The configuration came from the service during this run.
    bool configLoaded = false;
    /// The current vendor's record, fetched once per run by the contact page.
    std::optional<VendorModel> vendor;
    /// Remembered spreadsheet paths ("ExcelPaths").
    QStringList excelPaths;
    std::optional<QString> version;
    /// The distribution channel, also sent as "appChannel".
    QString channel = QStringLiteral("Website");
    TemplateDisplayType templateDisplayType = TemplateDisplayType::MutilColumn;
    /// The local copy of the configuration's home-tab logo, once downloaded.
    std::optional<QString> localLogoFile;
};

/// Where the start step keeps its files; empty texts mean the user's own folders.
struct StartPaths
{
    QString documentsRoot;
    QString preferencesFile;
};

namespace Application {

[[nodiscard]] AppState& state();

/// The process-wide start step: product flag, screen metrics, documents folder, preferences, then the
/// stored login, spreadsheet paths and vendor configuration in the background. Runs once per process;
/// later calls answer the first outcome. Fails when the documents folder cannot be made.
Status onAttachContext(const StartPaths& paths = {});

/// Lets `onAttachContext` run again; tests start from a clean state.
void resetForTests();

/// Restores the stored login and asks the service whether it still holds for its vendor.
void initLogin();

/// Loads the stored vendor configuration into `pConfig` and posts `NewVendorConfigEvent` when there is one.
void getLocalConfig();

/// Asks the service for the vendor configuration; on success keeps and stores it, otherwise falls back to
/// the stored copy.
void getConfig();

/// The hidden-menu ids of the current configuration.
[[nodiscard]] QStringList hideMenus();

/// The home-tab logo address of the current configuration, absent when none.
[[nodiscard]] std::optional<QString> homeLogo();

/// The version text of the program, read once and cached.
[[nodiscard]] QString getVersion();

/// The identifier the service knows this platform's build by. Throws std::runtime_error "Undefined appId
/// for linux" on this platform, which has none.
[[nodiscard]] QString getAppId();

/// This build is not updated through an application store.
[[nodiscard]] bool upgradeFromAppStore();

} // namespace Application

} // namespace orv
