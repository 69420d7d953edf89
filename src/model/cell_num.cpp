/*
 * Reads and writes one table size as a JSON object with a single "num" key, keeping an absent size
 * distinct from zero.
 */
#include "model/cell_num.h"

#include "model/el_style.h"

namespace orv {

Result<CellNum> CellNum::fromJson(const JsonRead::Json& json)
{
    JsonRead::ObjectReader reader(json, "cell size");
    if (!reader.ok())
        return reader.error();
    CellNum cell;
    // A missing or null "num" is no error: the cell comes back without a size.
    const JsonRead::Json* value = reader.find("num");
    if (!value || value->is_null())
        return cell;
    if (value->is_number())
        cell.num = value->get<double>();
    else if (value->is_string()) // sizes have been stored as texts too
        cell.num = StyleCodec::parseReal(JsonRead::toQString(value->get_ref<const std::string&>()));
    return cell;
}

JsonRead::Json CellNum::toJson() const
{
    JsonRead::Json json = JsonRead::Json::object();
    json["num"] = JsonRead::orNull(num);
    return json;
}

} // namespace orv
