/*
 * Turns JSON fields into optional values and back, keeping "no value" (missing or null) apart from
 * "wrong type", which is reported by the false result.
 */
#include "cloud/json_fields.h"

namespace orv::JsonFields {

bool readText(const nlohmann::ordered_json& object, const char* key, std::optional<QString>& out)
{
    // Cleared first, so a value left from an earlier read cannot survive a missing key, a null or
    // a wrong type.
    out.reset();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_string())
        return false;
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

bool readBool(const nlohmann::ordered_json& object, const char* key, std::optional<bool>& out)
{
    out.reset();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_boolean())
        return false;
    out = it->get<bool>();
    return true;
}

nlohmann::ordered_json text(const std::optional<QString>& value)
{
    if (!value)
        return nullptr;
    return value->toStdString();
}

} // namespace orv::JsonFields
