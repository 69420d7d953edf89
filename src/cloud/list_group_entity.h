#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace orv {

/// A sub-group of a library group (in the public library: a template type).
class SubList
{
public:
    int id = 0;
    QString name;

    /// Missing or null keys read as 0 and ""; another type refuses the record.
    [[nodiscard]] static std::optional<SubList> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const SubList&) const = default;
};

/// A group of the material library or of the public template library.
class ListGroupEntity
{
public:
    int id = 0;
    QString name;
    /// Absent (not empty) when the reply had none.
    std::optional<std::vector<SubList>> subList;

    [[nodiscard]] static std::optional<ListGroupEntity> fromJson(const nlohmann::ordered_json& json);
    /// "id", "name", and "subList" only when the group has one.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const ListGroupEntity&) const = default;
};

} // namespace orv
