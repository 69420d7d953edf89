#pragma once

#include "cloud/nav_image_entity.h"
#include "cloud/vendor_printer.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace orv {

/// A vendor's configuration of the mobile App. Lists missing or null when read stay absent and are not
/// written.
class VendorConfig
{
public:
    std::optional<QString> vendorId;
    std::optional<QString> name;
    std::optional<QString> homeLogo;
    std::optional<QString> logo;
    std::optional<QString> region;
    std::optional<std::vector<NavImageEntity>> splash;
    std::optional<std::vector<NavImageEntity>> splashHD;
    /// Read from "banner", written as "banners".
    std::optional<std::vector<NavImageEntity>> banner;
    std::optional<QString> mall;
    std::optional<std::vector<VendorPrinter>> allPTSupports;
    std::optional<QStringList> hideMenus;

    [[nodiscard]] static std::optional<VendorConfig> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const VendorConfig&) const = default;
};

} // namespace orv
