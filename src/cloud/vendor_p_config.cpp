/*
 * Converts the desktop configuration to and from JSON, filling in a logo entry when the input
 * carries only a logo image and a vendor id. Reading yields a record only if the reader stays ok
 * to the end.
 */
#include "cloud/vendor_p_config.h"

#include "cloud/cloud_json.h"

namespace orv {

using JsonRead::orNull;

// The vendor id and home logo must be read before "localLogo", because the fallback below is built
// from them.
std::optional<VendorPConfig> VendorPConfig::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "desktop configuration");
    VendorPConfig config;
    config.vendorId = reader.optionalText("vendorId");
    config.homeLogo = reader.optionalText("homeLogo");
    if (const auto* logo = reader.find("localLogo"); logo && !logo->is_null()) {
        config.localLogo = CloudJson::readRecord<NavImageEntity>(*logo);
        // An entry that is present but unreadable fails the whole configuration; it does not fall
        // back to the home logo.
        if (!config.localLogo)
            reader.fail(QStringLiteral("type error: localLogo cannot be read"));
    } else if (config.homeLogo && config.vendorId) {
        // With homeLogo "a.png" and vendorId "7" this makes an enabled entry with image "a.png",
        // vendor "7", type 0 and index 0. Once made, it is indistinguishable from a received one,
        // and toJson writes it as "localLogo".
        NavImageEntity made;
        made.image = *config.homeLogo;
        made.vendorId = *config.vendorId;
        made.type = 0;
        made.index = 0;
        made.isEnabled = true;
        config.localLogo = made;
    }
    config.banner =
            CloudJson::optionalRecordList<NavImageEntity>(reader, "banner", &NavImageEntity::fromJson);
    config.mall = reader.optionalText("mall");
    config.homeWebsite = reader.optionalText("homeWebsite");
    config.driverUrl = reader.optionalText("driverUrl");
    config.hideMenus = CloudJson::optionalTextList(reader, "hideMenus");
    if (!reader.ok())
        return std::nullopt;
    return config;
}

nlohmann::ordered_json VendorPConfig::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["mall"] = orNull(mall);
    json["vendorId"] = orNull(vendorId);
    json["homeLogo"] = orNull(homeLogo);
    if (localLogo)
        json["localLogo"] = localLogo->toJson();
    if (banner)
        json["banner"] = CloudJson::recordList(*banner);
    json["hideMenus"] = CloudJson::optionalTextListJson(hideMenus);
    json["driverUrl"] = orNull(driverUrl);
    json["homeWebsite"] = orNull(homeWebsite);
    return json;
}

} // namespace orv
