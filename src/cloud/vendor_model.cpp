/*
 * Maps a vendor record to and from JSON, with different strictness in each direction. Reading
 * takes some fields as required and others as optional, and yields a record only if the reader is
 * still ok at the end. Writing leaves out unset or blank optional fields, so the output may have
 * fewer keys than the input had.
 */
#include "cloud/vendor_model.h"

#include "cloud/cloud_json.h"

namespace orv {

using JsonRead::toStd;

std::optional<VendorModel> VendorModel::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "vendor");
    VendorModel v;
    v.vendorId = reader.optionalText("vendorId");
    v.name = reader.requiredText("name");
    v.logo = reader.requiredText("logo");
    v.region = reader.requiredText("region");
    // A missing list becomes an empty one here, so the difference between missing and empty is
    // lost and toJson writes "featureLabels" in both cases.
    v.featureLabels = CloudJson::optionalIntList(reader, "featureLabels").value_or(QList<qint64>());
    v.website = reader.optionalText("website");
    v.hotline = reader.requiredText("hotline");
    v.hotline1 = reader.optionalText("hotline1");
    v.email = reader.optionalText("email");
    v.address = reader.optionalText("address");
    v.weChatId = reader.optionalText("weChatId");
    v.qqId = reader.optionalText("qqId");
    v.lineId = reader.optionalText("lineId");
    v.whatsAppId = reader.optionalText("whatsAppId");
    v.facebookId = reader.optionalText("facebookId");
    v.youtubeId = reader.optionalText("youtubeId");
    v.skypeId = reader.optionalText("skypeId");
    v.weChatQR = reader.optionalText("weChatQR");
    v.isActive = CloudJson::requiredFlag(reader, "isActive");
    v.isLock = CloudJson::requiredFlag(reader, "isLock");
    v.admin = reader.requiredText("admin");
    v.invitationCode = reader.optionalText("invitationCode");
    // Checked once, after all the fields; a failure in any of the reads above discards the whole
    // vendor.
    if (!reader.ok())
        return std::nullopt;
    return v;
}

nlohmann::ordered_json VendorModel::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // The blank test only decides whether the key appears; the value itself goes out as stored, so
    // " a@b " keeps its spaces. Skipping the key, rather than writing null, means the receiver
    // sees no trace of a cleared contact.
    const auto putIfNotBlank = [&json](const char* key, const std::optional<QString>& value) {
        if (CloudJson::notBlank(value))
            json[key] = toStd(*value);
    };
    // Tested for presence only, unlike the contacts: an id that is set but empty is still written.
    if (vendorId)
        json["vendorId"] = toStd(*vendorId);
    json["name"] = toStd(name);
    json["logo"] = toStd(logo);
    json["region"] = toStd(region);
    json["featureLabels"] = CloudJson::intList(featureLabels);
    putIfNotBlank("website", website);
    if (invitationCode)
        json["invitationCode"] = toStd(*invitationCode);
    json["hotline"] = toStd(hotline);
    putIfNotBlank("hotline1", hotline1);
    putIfNotBlank("email", email);
    putIfNotBlank("address", address);
    putIfNotBlank("weChatId", weChatId);
    putIfNotBlank("youtubeId", youtubeId);
    putIfNotBlank("facebookId", facebookId);
    putIfNotBlank("qqId", qqId);
    putIfNotBlank("lineId", lineId);
    putIfNotBlank("whatsAppId", whatsAppId);
    putIfNotBlank("skypeId", skypeId);
    putIfNotBlank("weChatQR", weChatQR);
    json["isActive"] = isActive;
    json["isLock"] = isLock;
    json["admin"] = toStd(admin);
    return json;
}

} // namespace orv
