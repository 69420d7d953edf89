/*
 * Converts groups and their nested sub-groups to and from JSON. Each fromJson takes its keys
 * through one ObjectReader and asks ok() once at the end, so a record comes back whole or not at
 * all.
 */
#include "cloud/list_group_entity.h"

#include "cloud/cloud_json.h"

namespace orv {

std::optional<SubList> SubList::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "sub-group");
    SubList sub;
    sub.id = reader.intOr("id", 0);
    sub.name = reader.textOr("name", QString());
    if (!reader.ok())
        return std::nullopt;
    return sub;
}

nlohmann::ordered_json SubList::toJson() const
{
    return {{"id", id}, {"name", JsonRead::toStd(name)}};
}

std::optional<ListGroupEntity> ListGroupEntity::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "group");
    ListGroupEntity group;
    group.id = reader.requiredInt("id");
    group.name = reader.requiredText("name");
    group.subList = CloudJson::optionalRecordList<SubList>(reader, "subList", &SubList::fromJson);
    if (!reader.ok())
        return std::nullopt;
    return group;
}

nlohmann::ordered_json ListGroupEntity::toJson() const
{
    nlohmann::ordered_json json = {{"id", id}, {"name", JsonRead::toStd(name)}};
    // An absent list leaves the key out, while an empty list still writes it, so the two remain
    // distinct in the output.
    if (subList)
        json["subList"] = CloudJson::recordList(*subList);
    return json;
}

} // namespace orv
