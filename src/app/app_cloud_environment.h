#pragma once

#include "cloud/cloud_environment.h"

namespace orv {

/// The cloud client's view of the running program: the language the user chose, the vendor of the desktop
/// configuration, the program's translation tables and build. Read at every request, so a language or
/// vendor change reaches the next request.
class AppCloudEnvironment : public CloudEnvironment
{
public:
    [[nodiscard]] QString httpLanguage() const override;
    [[nodiscard]] QString region() const override;
    [[nodiscard]] std::optional<QString> vendorId() const override;
    [[nodiscard]] QString translate(const QString& key) const override;
    [[nodiscard]] std::optional<QString> appId() const override;
    [[nodiscard]] QString appChannel() const override;
    [[nodiscard]] bool productBuild() const override;
};

} // namespace orv
