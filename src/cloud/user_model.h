#pragma once

#include "cloud/role.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// The signed-in account, as the sign-in reply gives it and as the stored login keeps it.
class UserModel
{
public:
    std::optional<QString> username;
    std::optional<QString> nickname;
    std::optional<QString> headimgurl;
    std::optional<QString> openId;
    /// The login token; a credential, never logged.
    std::optional<QString> token;
    std::optional<QString> vendorId;
    std::optional<Role> role;

    /// Reads each key when present; a missing key or null leaves the field empty. A key of another type,
    /// or a value that is not an object, refuses the record.
    [[nodiscard]] static std::optional<UserModel> fromJson(const nlohmann::ordered_json& json);

    /// The six text keys in order, each always present (null when empty), then "role" when there is one.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const UserModel&) const = default;
};

} // namespace orv
