#pragma once

#include "base/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// Lists inside cloud records, read strictly on top of `JsonRead::ObjectReader`: a missing or null key is
/// absent, an element of another type fails the whole record.
namespace orv::CloudJson {

using Json = nlohmann::ordered_json;

/// A flag that must be present and not null.
[[nodiscard]] bool requiredFlag(JsonRead::ObjectReader& reader, std::string_view key);

[[nodiscard]] std::optional<QStringList> optionalTextList(JsonRead::ObjectReader& reader,
                                                          std::string_view key);
[[nodiscard]] std::optional<QList<qint64>> optionalIntList(JsonRead::ObjectReader& reader,
                                                           std::string_view key);

/// `read` maps one element to `std::optional<T>`; elements must be JSON objects.
template <typename T, typename Read>
[[nodiscard]] std::optional<std::vector<T>>
optionalRecordList(JsonRead::ObjectReader& reader, std::string_view key, Read read)
{
    const Json* array = reader.optionalArray(key);
    if (!array)
        return std::nullopt;
    std::vector<T> items;
    items.reserve(array->size());
    for (const Json& item : *array) {
        std::optional<T> value = item.is_object() ? read(item) : std::nullopt;
        if (!value) {
            reader.fail(QStringLiteral("type error: an element of %1 cannot be read")
                                .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
            return std::nullopt;
        }
        items.push_back(std::move(*value));
    }
    return items;
}

/// The record of a JSON payload, or absent when it is not an object or cannot be read.
template <typename T>
[[nodiscard]] std::optional<T> readRecord(const Json& json)
{
    return json.is_object() ? T::fromJson(json) : std::nullopt;
}

/// A list payload: each element read in order; anything but an array gives an empty list. Absent when an
/// element cannot be read.
template <typename T>
[[nodiscard]] std::optional<std::vector<T>> readList(const Json& json)
{
    std::vector<T> items;
    if (!json.is_array())
        return items;
    for (const Json& item : json) {
        std::optional<T> value = readRecord<T>(item);
        if (!value)
            return std::nullopt;
        items.push_back(std::move(*value));
    }
    return items;
}

[[nodiscard]] Json textList(const QStringList& texts);
[[nodiscard]] Json intList(const QList<qint64>& values);

template <typename T>
[[nodiscard]] Json recordList(const std::vector<T>& records)
{
    Json array = Json::array();
    for (const T& record : records)
        array.push_back(record.toJson());
    return array;
}

template <typename T>
[[nodiscard]] Json optionalRecordListJson(const std::optional<std::vector<T>>& records)
{
    return records ? recordList(*records) : Json(nullptr);
}

[[nodiscard]] inline Json optionalTextListJson(const std::optional<QStringList>& texts)
{
    return texts ? textList(*texts) : Json(nullptr);
}

/// Present and holding something besides white space.
[[nodiscard]] bool notBlank(const std::optional<QString>& text);

} // namespace orv::CloudJson
