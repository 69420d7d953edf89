/*
 * Converts a cloud template to and from JSON. Reading takes all keys through one ObjectReader and
 * judges them once at the end; writing mirrors it key by key. A new key has to be added on both
 * sides to survive a round trip.
 */
#include "cloud/net_template.h"

#include "cloud/cloud_json.h"

namespace orv {

std::optional<NetTemplate> NetTemplate::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "cloud template");
    NetTemplate t;
    t.id = reader.requiredText("id");
    t.group = reader.requiredInt("group");
    t.type = reader.requiredInt("type");
    t.typeName = reader.optionalText("typeName");
    t.name = reader.requiredText("name");
    t.thumbnail = reader.requiredText("thumbnail");
    t.url = reader.requiredText("url");
    // Read as 64 bits, like createTime, so values above 2147483647 fit.
    t.fileSize = reader.requiredInt64("fileSize");
    t.description = reader.optionalText("description");
    t.tags = CloudJson::optionalTextList(reader, "tags");
    t.createTime = reader.requiredInt64("createTime");
    t.createTimeDisplay = reader.requiredText("createTimeDisplay");
    t.createUserId = reader.optionalText("createUserId");
    t.width = reader.requiredInt("width");
    t.height = reader.requiredInt("height");
    t.purchaseLink = reader.optionalText("purchaseLink");
    t.vendorId = reader.optionalText("vendorId");
    // The one key with a fallback number: a reply without it gives 1, and toJson then writes that
    // 1 like a value that was sent.
    t.colNum = reader.intOr("colNum", 1);
    // After a failed key the fields may hold no real values, so the half-filled template is
    // dropped here.
    if (!reader.ok())
        return std::nullopt;
    return t;
}

nlohmann::ordered_json NetTemplate::toJson() const
{
    using JsonRead::orNull;
    using JsonRead::toStd;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = toStd(id);
    json["group"] = group;
    json["type"] = type;
    json["typeName"] = orNull(typeName);
    json["name"] = toStd(name);
    json["thumbnail"] = toStd(thumbnail);
    json["url"] = toStd(url);
    json["fileSize"] = fileSize;
    json["description"] = orNull(description);
    json["tags"] = CloudJson::optionalTextListJson(tags);
    json["createTime"] = createTime;
    json["createTimeDisplay"] = toStd(createTimeDisplay);
    json["createUserId"] = orNull(createUserId);
    // Written in dots, as read: 400 stays 400 here, while widthInMM() gives 50.
    json["width"] = width;
    json["height"] = height;
    json["purchaseLink"] = orNull(purchaseLink);
    json["vendorId"] = orNull(vendorId);
    json["colNum"] = colNum;
    return json;
}

} // namespace orv
