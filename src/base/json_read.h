#pragma once

#include "base/result.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace orv::JsonRead {

using Json = nlohmann::ordered_json;

/// Parses UTF-8 JSON text without throwing; truncated or malformed text gives an error.
[[nodiscard]] Result<Json> parse(std::string_view text);

[[nodiscard]] QString toQString(const std::string& utf8);
[[nodiscard]] std::string toStd(const QString& text);

/// Strict reading of one JSON object. Every getter records the first problem it meets (a required key
/// missing, or any key holding another JSON type); once failed, the caller returns no record. Getters never
/// throw. Integers must be JSON integers: 12.5 or 12.0 under an integer key is a type error.
class ObjectReader
{
public:
    /// `what` names the record in error messages ("page", "element").
    ObjectReader(const Json& value, const char* what);

    [[nodiscard]] bool ok() const { return m_ok; }

    [[nodiscard]] const Error& error() const { return m_error; }

    void fail(const QString& message);

    /// Adopts the failure of a nested read.
    void fail(const Error& error);

    [[nodiscard]] qint64 requiredInt64(std::string_view key);
    [[nodiscard]] int requiredInt(std::string_view key);
    [[nodiscard]] QString requiredText(std::string_view key);
    /// Null when the key is missing or not an array (the reader has then failed).
    [[nodiscard]] const Json* requiredArray(std::string_view key);

    /// Missing or null: absent.
    [[nodiscard]] std::optional<qint64> optionalInt64(std::string_view key);
    [[nodiscard]] std::optional<int> optionalInt(std::string_view key);
    [[nodiscard]] std::optional<QString> optionalText(std::string_view key);
    [[nodiscard]] std::optional<bool> optionalFlag(std::string_view key);
    /// Missing or null: nullptr.
    [[nodiscard]] const Json* optionalArray(std::string_view key);

    /// Missing or null: `fallback`.
    [[nodiscard]] int intOr(std::string_view key, int fallback);
    [[nodiscard]] qint64 int64Or(std::string_view key, qint64 fallback);
    [[nodiscard]] bool flagOr(std::string_view key, bool fallback);
    [[nodiscard]] QString textOr(std::string_view key, const QString& fallback);

    /// The raw value, or nullptr when the key is missing.
    [[nodiscard]] const Json* find(std::string_view key) const;

private:
    const Json* present(std::string_view key) const;
    void typeError(std::string_view key, const char* expected);

    const Json* m_object = nullptr;
    const char* m_what;
    bool m_ok = true;
    Error m_error;
};

/// Reads every item of a JSON array with `read`, a function from an item to a Result; the first item that
/// fails fails the whole list.
template <typename T, typename Read>
[[nodiscard]] Result<std::vector<T>> readArray(const Json& array, Read read)
{
    if (!array.is_array())
        return Error{1, QStringLiteral("type error: not a JSON array")};
    std::vector<T> items;
    items.reserve(array.size());
    for (const Json& item : array) {
        auto value = read(item);
        if (!value.ok())
            return value.error();
        items.push_back(std::move(value).value());
    }
    return items;
}

/// Writes an optional value, null when absent.
template <typename T>
[[nodiscard]] Json orNull(const std::optional<T>& value)
{
    if (!value)
        return nullptr;
    return Json(*value);
}

[[nodiscard]] Json orNull(const std::optional<QString>& value);

} // namespace orv::JsonRead
