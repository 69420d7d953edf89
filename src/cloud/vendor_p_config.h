#pragma once

#include "cloud/nav_image_entity.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace orv {

/// A vendor's configuration of the desktop program: logo, banners, website, driver address, hidden menus.
class VendorPConfig
{
public:
    std::optional<QString> vendorId;
    std::optional<QString> homeLogo;
    std::optional<NavImageEntity> localLogo;
    /// Desktop home banners; absent when the configuration has no list.
    std::optional<std::vector<NavImageEntity>> banner;
    std::optional<QString> mall;
    std::optional<QString> homeWebsite;
    std::optional<QString> driverUrl;
    /// Ids of menus the desktop program hides ("0-1" … "2-1").
    std::optional<QStringList> hideMenus;

    /// Without "localLogo" but with "homeLogo" and "vendorId", makes the logo entry from them.
    [[nodiscard]] static std::optional<VendorPConfig> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    [[nodiscard]] bool hidesMenu(const QString& id) const { return hideMenus && hideMenus->contains(id); }

    bool operator==(const VendorPConfig&) const = default;
};

} // namespace orv
