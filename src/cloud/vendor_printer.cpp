/*
 * Reads and writes one printer entry of a vendor's configuration. VendorConfig calls it for the
 * items of its printer list, and a nullopt from here reports an entry that could not be read.
 */
#include "cloud/vendor_printer.h"

#include "cloud/cloud_json.h"

namespace orv {

using JsonRead::orNull;

std::optional<VendorPrinter> VendorPrinter::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "vendor printer");
    VendorPrinter p;
    p.vendorId = reader.optionalText("vendorId");
    // The id is the one required field; the others may be missing without failing the entry.
    p.ptId = reader.requiredInt("ptId");
    p.name = reader.optionalText("name");
    p.nameEn = reader.optionalText("nameEn");
    p.image = reader.optionalText("image");
    p.instruction = reader.optionalText("instruction");
    p.ptType = reader.optionalInt("ptType");
    p.connect = reader.optionalInt("connect");
    // A missing list becomes an empty one, so toJson writes "btNamePrefix" as a list either way.
    p.btNamePrefix = CloudJson::optionalTextList(reader, "btNamePrefix").value_or(QStringList());
    p.extra = reader.optionalText("extra");
    if (!reader.ok())
        return std::nullopt;
    return p;
}

nlohmann::ordered_json VendorPrinter::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["vendorId"] = orNull(vendorId);
    json["ptId"] = ptId;
    json["name"] = orNull(name);
    json["nameEn"] = orNull(nameEn);
    json["image"] = orNull(image);
    json["instruction"] = orNull(instruction);
    json["btNamePrefix"] = CloudJson::textList(btNamePrefix);
    json["ptType"] = orNull(ptType);
    // Since fromJson leaves brand unset, an entry that was read and is written back loses its
    // brand unless a caller fills it in between.
    json["brand"] = orNull(brand);
    json["connect"] = orNull(connect);
    json["extra"] = orNull(extra);
    return json;
}

} // namespace orv
