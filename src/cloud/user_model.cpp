#include "cloud/user_model.h"

#include "cloud/json_fields.h"

namespace orv {

std::optional<UserModel> UserModel::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    UserModel user;
    const bool textsRead = JsonFields::readText(json, "username", user.username)
                           && JsonFields::readText(json, "nickname", user.nickname)
                           && JsonFields::readText(json, "headimgurl", user.headimgurl)
                           && JsonFields::readText(json, "openId", user.openId)
                           && JsonFields::readText(json, "token", user.token)
                           && JsonFields::readText(json, "vendorId", user.vendorId);
    if (!textsRead)
        return std::nullopt;
    if (const auto it = json.find("role"); it != json.end() && !it->is_null()) {
        user.role = Role::fromJson(*it);
        if (!user.role)
            return std::nullopt;
    }
    return user;
}

nlohmann::ordered_json UserModel::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["username"] = JsonFields::text(username);
    json["nickname"] = JsonFields::text(nickname);
    json["headimgurl"] = JsonFields::text(headimgurl);
    json["openId"] = JsonFields::text(openId);
    json["token"] = JsonFields::text(token);
    json["vendorId"] = JsonFields::text(vendorId);
    if (role)
        json["role"] = role->toJson();
    return json;
}

} // namespace orv
