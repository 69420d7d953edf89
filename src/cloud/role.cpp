#include "cloud/role.h"

#include "cloud/json_fields.h"

namespace orv {

std::optional<Role> Role::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    Role role;
    if (!JsonFields::readText(json, "roleId", role.roleId)
        || !JsonFields::readText(json, "roleName", role.roleName)
        || !JsonFields::readBool(json, "display", role.display))
        return std::nullopt;
    return role;
}

nlohmann::ordered_json Role::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["roleId"] = JsonFields::text(roleId);
    json["roleName"] = JsonFields::text(roleName);
    json["display"] = display ? nlohmann::ordered_json(*display) : nlohmann::ordered_json(nullptr);
    return json;
}

} // namespace orv
