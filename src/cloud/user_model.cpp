/*
 * Converts the account record from and to JSON; an empty text field is written as null and read
 * back as empty.
 */
#include "cloud/user_model.h"

#include "base/json_read.h"

namespace orv {

std::optional<UserModel> UserModel::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "user");
    UserModel user;
    user.username = reader.optionalText("username");
    user.nickname = reader.optionalText("nickname");
    user.headimgurl = reader.optionalText("headimgurl");
    user.openId = reader.optionalText("openId");
    user.token = reader.optionalText("token");
    user.vendorId = reader.optionalText("vendorId");
    // One test after the six reads covers a wrong type in any of them.
    if (!reader.ok())
        return std::nullopt;
    // A missing or null role is fine, but a role that Role::fromJson refuses makes the whole
    // record refused.
    if (const auto* role = reader.find("role"); role && !role->is_null()) {
        user.role = Role::fromJson(*role);
        if (!user.role)
            return std::nullopt;
    }
    return user;
}

nlohmann::ordered_json UserModel::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["username"] = JsonRead::orNull(username);
    json["nickname"] = JsonRead::orNull(nickname);
    json["headimgurl"] = JsonRead::orNull(headimgurl);
    json["openId"] = JsonRead::orNull(openId);
    json["token"] = JsonRead::orNull(token);
    json["vendorId"] = JsonRead::orNull(vendorId);
    // Left out rather than written as null; fromJson reads both the same way.
    if (role)
        json["role"] = role->toJson();
    return json;
}

} // namespace orv
