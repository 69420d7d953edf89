#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// The fixed role ids that decide what a signed-in account may do.
inline constexpr auto kAdminRoleId = "c3f09a2d71be4e6580d2f4a91c7b06ed";
inline constexpr auto kVendorAdminRoleId = "7e4b2c95d0a64f81b3e9c70a5d18f2b6";
/// Also the role of nobody signed in.
inline constexpr auto kOrdinaryRoleId = "5e1d9c7b3a2f4068b9d1c5e7a3f20b84";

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
