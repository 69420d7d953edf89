#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// An entry of the vendor's country picker, an item of a letter-indexed list.
class Country
{
public:
    QString name;
    QString shortName;
    QString countryCode;
    /// Whether the list shows a letter header above this entry.
    bool isShowSuspension = false;

    [[nodiscard]] static std::optional<Country> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    /// The first character of the name in upper case.
    [[nodiscard]] QString getSuspensionTag() const { return name.left(1).toUpper(); }

    bool operator==(const Country&) const = default;
};

} // namespace orv
