#pragma once

#include "cloud/cloud_json.h"
#include "cloud/http_manager.h"

#include <functional>
#include <vector>

/// Adapters from typed success callbacks to the client's payload callback: a payload the record cannot be
/// read from makes the client report −3 with the reply text instead.
namespace orv::RequestCallbacks {

using Json = nlohmann::ordered_json;
using OnError = HttpManager::OnError;

template <typename T>
[[nodiscard]] HttpManager::OnData record(std::function<void(T)> onSuccess)
{
    return [onSuccess = std::move(onSuccess)](const Json& data) {
        std::optional<T> value = CloudJson::readRecord<T>(data);
        if (!value)
            return false;
        if (onSuccess)
            onSuccess(std::move(*value));
        return true;
    };
}

/// Null data gives no record; anything else must read.
template <typename T>
[[nodiscard]] HttpManager::OnData optionalRecord(std::function<void(std::optional<T>)> onSuccess)
{
    return [onSuccess = std::move(onSuccess)](const Json& data) {
        std::optional<T> value;
        if (!data.is_null()) {
            value = CloudJson::readRecord<T>(data);
            if (!value)
                return false;
        }
        if (onSuccess)
            onSuccess(std::move(value));
        return true;
    };
}

/// A payload that is not an array gives an empty list.
template <typename T>
[[nodiscard]] HttpManager::OnData list(std::function<void(std::vector<T>)> onSuccess)
{
    return [onSuccess = std::move(onSuccess)](const Json& data) {
        std::optional<std::vector<T>> items = CloudJson::readList<T>(data);
        if (!items)
            return false;
        if (onSuccess)
            onSuccess(std::move(*items));
        return true;
    };
}

[[nodiscard]] inline HttpManager::OnData raw(std::function<void(const Json&)> onSuccess)
{
    return [onSuccess = std::move(onSuccess)](const Json& data) {
        if (onSuccess)
            onSuccess(data);
        return true;
    };
}

[[nodiscard]] inline HttpManager::OnData none(std::function<void()> onSuccess)
{
    return [onSuccess = std::move(onSuccess)](const Json&) {
        if (onSuccess)
            onSuccess();
        return true;
    };
}

} // namespace orv::RequestCallbacks
