/*
 * Declares the cloud-backed implementation of the start-up interface, which keeps no state of its
 * own and answers through callbacks.
 */
#pragma once

#include "shell/startup_services.h"

namespace orv {

/// The start-up calls answered by the cloud client.
class CloudStartupServices : public StartupServices
{
public:
    void getAdminVendorId(std::function<void(std::optional<QString>)> success, ErrorCallback error) override;
    void getPConfig(std::function<void(std::optional<nlohmann::ordered_json>)> success,
                    ErrorCallback error) override;
    void trackAppUse(const QString& deviceId,
                     const QString& lang,
                     const QString& region,
                     const QString& version) override;
    // `done` may be empty; for an entry that does not parse it runs before this call returns.
    void downloadNavImage(const nlohmann::ordered_json& entry,
                          std::function<void(std::optional<QString>)> done) override;
};

} // namespace orv
