/*
 * Converts a three-level tree, group to type to material, to and from JSON. Each level passes the
 * fromJson of the level below to optionalRecordList, and asks its own reader for the verdict after
 * the last key. The fields are optional at every level, so the output can tell an absent value
 * from a zero or an empty text.
 */
#include "cloud/material_list_entity.h"

#include "cloud/cloud_json.h"

namespace orv {

using JsonRead::orNull;

std::optional<MaterialEntity> MaterialEntity::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "material");
    MaterialEntity material;
    material.name = reader.optionalText("name");
    material.url = reader.optionalText("url");
    material.id = reader.optionalText("id");
    material.group = reader.optionalInt("group");
    material.type = reader.optionalInt("type");
    // Read as 64 bits like the field itself; optionalInt would limit it to the range of int.
    material.createTime = reader.optionalInt64("createTime");
    if (!reader.ok())
        return std::nullopt;
    return material;
}

nlohmann::ordered_json MaterialEntity::toJson() const
{
    // ordered_json keeps insertion order, so the order of these lines is the order of the keys in
    // the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = orNull(name);
    json["url"] = orNull(url);
    json["id"] = orNull(id);
    json["group"] = orNull(group);
    json["type"] = orNull(type);
    json["createTime"] = orNull(createTime);
    return json;
}

std::optional<MaterialList> MaterialList::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "material type");
    MaterialList materials;
    materials.id = reader.optionalInt("id");
    materials.size = reader.optionalInt("size");
    // The helper works on the same reader, so the ok() check has to stay below this line.
    materials.list = CloudJson::optionalRecordList<MaterialEntity>(reader, "list", &MaterialEntity::fromJson);
    if (!reader.ok())
        return std::nullopt;
    return materials;
}

nlohmann::ordered_json MaterialList::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = orNull(id);
    // Written as stored, not counted from the list, so changing the list alone leaves the old
    // number in the output.
    json["size"] = orNull(size);
    json["list"] = CloudJson::optionalRecordListJson(list);
    return json;
}

std::optional<MaterialListEntity> MaterialListEntity::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "material group");
    MaterialListEntity entity;
    entity.size = reader.optionalInt("size");
    entity.group = reader.optionalInt("group");
    // Goes one level down: each MaterialList record reads its own materials in turn.
    entity.list = CloudJson::optionalRecordList<MaterialList>(reader, "list", &MaterialList::fromJson);
    if (!reader.ok())
        return std::nullopt;
    return entity;
}

nlohmann::ordered_json MaterialListEntity::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["size"] = orNull(size);
    json["group"] = orNull(group);
    json["list"] = CloudJson::optionalRecordListJson(list);
    return json;
}

} // namespace orv
