#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace orv {

/// The cloud calls that start-up and the main window make. The cloud client answers them; until it is
/// installed every call fails with "no service", as it would offline, and start-up goes on.
class StartupServices
{
public:
    using ErrorCallback = std::function<void(int code, const QString& message)>;

    virtual ~StartupServices() = default;

    /// The vendor id of the signed-in account ("vendor/getAdminVendorId").
    virtual void getAdminVendorId(std::function<void(std::optional<QString>)> success,
                                  ErrorCallback error) = 0;

    /// The vendor's desktop configuration as JSON ("vendor/getPConfig"), absent when the reply has none.
    virtual void getPConfig(std::function<void(std::optional<nlohmann::ordered_json>)> success,
                            ErrorCallback error) = 0;

    /// Reports a start of the program; the outcome is only logged.
    virtual void trackAppUse(const QString& deviceId,
                             const QString& lang,
                             const QString& region,
                             const QString& version) = 0;

    /// Makes sure a vendor picture has its local copy, downloading it when missing; `done` gets the copy's
    /// path, or nothing.
    virtual void downloadNavImage(const nlohmann::ordered_json& entry,
                                  std::function<void(std::optional<QString>)> done) = 0;

    /// The installed services: the "no service" ones unless the cloud client or a test installed others.
    [[nodiscard]] static StartupServices& current();

    /// Replaces the services; an empty pointer restores "no service".
    static void install(std::unique_ptr<StartupServices> services);
};

/// Answers every call with the error "no service" (code -1), later, as a failed request would.
class NoStartupServices : public StartupServices
{
public:
    static constexpr int kCode = -1;

    void getAdminVendorId(std::function<void(std::optional<QString>)> success, ErrorCallback error) override;
    void getPConfig(std::function<void(std::optional<nlohmann::ordered_json>)> success,
                    ErrorCallback error) override;
    void trackAppUse(const QString& deviceId,
                     const QString& lang,
                     const QString& region,
                     const QString& version) override;
    void downloadNavImage(const nlohmann::ordered_json& entry,
                          std::function<void(std::optional<QString>)> done) override;
};

} // namespace orv
