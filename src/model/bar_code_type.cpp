/*
 * Writes one picker entry as a JSON object, converting its Qt strings to standard ones.
 */
#include "model/bar_code_type.h"

namespace orv {

JsonRead::Json BarCodeType::toJson() const
{
    JsonRead::Json json = JsonRead::Json::object();
    json["codeType"] = codeType;
    json["codeName"] = JsonRead::toStd(codeName);
    json["codeImage"] = JsonRead::toStd(codeImage);
    return json;
}

} // namespace orv
