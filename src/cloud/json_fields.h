#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv::JsonFields {

/// Reads an optional field of an object: missing or null gives an empty field, the expected type its value,
/// any other type false. The cloud records share this rule.
[[nodiscard]] bool
readText(const nlohmann::ordered_json& object, const char* key, std::optional<QString>& out);

[[nodiscard]] bool readBool(const nlohmann::ordered_json& object, const char* key, std::optional<bool>& out);

/// The JSON of an optional text: null when empty.
[[nodiscard]] nlohmann::ordered_json text(const std::optional<QString>& value);

} // namespace orv::JsonFields
