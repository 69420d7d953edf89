#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// The role of a signed-in account; the pages compare `roleId` with fixed ids to unlock rights.
class Role
{
public:
    std::optional<QString> roleId;
    std::optional<QString> roleName;
    std::optional<bool> display;

    /// Reads each key when present; a missing key or null leaves the field empty. A key of another type,
    /// or a value that is not an object, refuses the record.
    [[nodiscard]] static std::optional<Role> fromJson(const nlohmann::ordered_json& json);

    /// "roleId", "roleName" and "display", each always present, null when empty.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const Role&) const = default;
};

} // namespace orv
