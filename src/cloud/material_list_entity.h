/*
 * Holds a reply about materials as nested plain values: a group owns its types and a type owns its
 * materials. Copying a group therefore copies the whole tree, and an absent field stays distinct
 * from zero, empty text or an empty list.
 */
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace orv {

/// One material picture.
class MaterialEntity
{
public:
    std::optional<QString> name;
    /// Public address of the picture.
    std::optional<QString> url;
    std::optional<QString> id;
    std::optional<int> group;
    std::optional<int> type;
    std::optional<qint64> createTime;

    [[nodiscard]] static std::optional<MaterialEntity> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    // Compares all six fields, so entries with the same id but different createTime are unequal.
    bool operator==(const MaterialEntity&) const = default;
};

/// The materials of one sub-group (type) of a material group.
class MaterialList
{
public:
    std::optional<int> id;
    // Kept as given; nothing in this type ties it to the length of the list.
    std::optional<int> size;
    std::optional<std::vector<MaterialEntity>> list;

    [[nodiscard]] static std::optional<MaterialList> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const MaterialList&) const = default;
};

/// The materials of one material group.
class MaterialListEntity
{
public:
    std::optional<int> size;
    std::optional<int> group;
    // Absent and empty are different values, also for the comparison below.
    std::optional<std::vector<MaterialList>> list;

    [[nodiscard]] static std::optional<MaterialListEntity> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const MaterialListEntity&) const = default;
};

} // namespace orv
