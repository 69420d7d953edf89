/*
 * Converts a printer model to and from JSON, working out a type that was not given from the brand.
 * The result is written as a plain number, so a record read back keeps it.
 */
#include "cloud/machine_model.h"

#include "cloud/cloud_json.h"

namespace orv {

using JsonRead::orNull;

std::optional<MachineModel> MachineModel::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "printer model");
    MachineModel m;
    m.ptId = reader.requiredInt("ptId");
    m.name = reader.optionalText("name");
    m.brand = reader.optionalText("brand");
    m.connect = reader.requiredInt("connect");
    const std::optional<int> type = reader.optionalInt("ptType");
    if (!reader.ok())
        return std::nullopt;
    // A given type beats the brand: 1 with "通用" stays 1, while the same brand without a type gives
    // 2. An absent brand equals neither text and ends at 1.
    if (type)
        m.ptType = *type;
    else if (m.brand == QLatin1String("Orvelle"))
        m.ptType = 0;
    else if (m.brand == QStringLiteral("通用"))
        m.ptType = 2;
    else
        m.ptType = 1;
    return m;
}

nlohmann::ordered_json MachineModel::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ptId"] = ptId;
    json["name"] = orNull(name);
    json["brand"] = orNull(brand);
    json["ptType"] = ptType;
    json["connect"] = connect;
    return json;
}

} // namespace orv
