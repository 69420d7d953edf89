#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// A model of the printer catalogue.
class MachineModel
{
public:
    int ptId = 0;
    std::optional<QString> name;
    std::optional<QString> brand;
    int connect = 0;
    int ptType = 1;
    /// Not in JSON; serves the pages.
    bool selected = false;

    /// A missing "ptType" comes from the brand: the maker's own brand 0, "通用" (generic) 2, any other 1.
    [[nodiscard]] static std::optional<MachineModel> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const MachineModel&) const = default;
};

} // namespace orv
