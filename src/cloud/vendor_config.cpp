/*
 * Converts the App configuration between JSON and VendorConfig. Reading goes through one
 * ObjectReader that gathers failures, so a single check after the last field decides between a
 * full record and none. Image and printer entries are handed to their own fromJson.
 */
#include "cloud/vendor_config.h"

#include "cloud/cloud_json.h"

namespace orv {

using JsonRead::orNull;

// Gives nullopt rather than a partly filled record once the reader has recorded a failure. The
// fields are read without checks in between, so new ones belong above the ok() test.
std::optional<VendorConfig> VendorConfig::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "App configuration");
    VendorConfig c;
    c.vendorId = reader.optionalText("vendorId");
    c.name = reader.optionalText("name");
    c.homeLogo = reader.optionalText("homeLogo");
    c.logo = reader.optionalText("logo");
    c.region = reader.optionalText("region");
    c.splash = CloudJson::optionalRecordList<NavImageEntity>(reader, "splash", &NavImageEntity::fromJson);
    c.splashHD = CloudJson::optionalRecordList<NavImageEntity>(reader, "splashHD", &NavImageEntity::fromJson);
    c.banner = CloudJson::optionalRecordList<NavImageEntity>(reader, "banner", &NavImageEntity::fromJson);
    c.mall = reader.optionalText("mall");
    c.allPTSupports =
            CloudJson::optionalRecordList<VendorPrinter>(reader, "allPTSupports", &VendorPrinter::fromJson);
    c.hideMenus = CloudJson::optionalTextList(reader, "hideMenus");
    if (!reader.ok())
        return std::nullopt;
    return c;
}

// Text keys are assigned unconditionally and so are present even for unset fields. The four record
// lists are left out when absent, while "hideMenus" is written in both cases.
nlohmann::ordered_json VendorConfig::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["mall"] = orNull(mall);
    json["vendorId"] = orNull(vendorId);
    json["name"] = orNull(name);
    json["homeLogo"] = orNull(homeLogo);
    json["logo"] = orNull(logo);
    json["region"] = orNull(region);
    if (splash)
        json["splash"] = CloudJson::recordList(*splash);
    if (splashHD)
        json["splashHD"] = CloudJson::recordList(*splashHD);
    if (banner)
        json["banners"] = CloudJson::recordList(*banner);
    if (allPTSupports)
        json["allPTSupports"] = CloudJson::recordList(*allPTSupports);
    json["hideMenus"] = CloudJson::optionalTextListJson(hideMenus);
    return json;
}

} // namespace orv
