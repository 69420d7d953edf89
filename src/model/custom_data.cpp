#include "model/custom_data.h"

#include "base/time_utils.h"
#include "model/json_text.h"

#include <algorithm>

namespace orv {

using JsonRead::Json;

CustomData::CustomData()
    : id(TimeUtils::currentTimeMillis())
{}

Result<CustomData> CustomData::fromJson(const Json& json)
{
    JsonRead::ObjectReader reader(json, "part");
    CustomData part;
    part.content = reader.requiredText("content");
    part.changeContent = reader.requiredText("changeContent");
    part.transType = reader.optionalInt("transType");
    part.transNum = reader.optionalInt64("transNum");
    part.length = reader.optionalInt("length");
    part.id = reader.optionalInt64("id");
    part.from = reader.optionalInt("from");
    part.transPeriod = reader.intOr("transPeriod", 1);
    if (!reader.ok())
        return reader.error();
    part.restartCounters();
    return part;
}

void CustomData::restartCounters()
{
    // A period below 1 (0 in older files, or a corrupt value near the integer limit) advances on every
    // label; the counters never start from it, so no arithmetic on it can overflow.
    periodLeft = std::max(transPeriod, 0);
    stepCount = 0;
}

bool CustomData::countersAtStart() const
{
    return periodLeft == std::max(transPeriod, 0) && stepCount == 0;
}

Json CustomData::toJson() const
{
    Json json = Json::object();
    json["changeContent"] = JsonRead::toStd(changeContent);
    json["content"] = JsonRead::toStd(content);
    json["from"] = JsonRead::orNull(from);
    json["id"] = JsonRead::orNull(id);
    json["length"] = JsonRead::orNull(length);
    json["transNum"] = JsonRead::orNull(transNum);
    json["transPeriod"] = transPeriod;
    json["transType"] = JsonRead::orNull(transType);
    return json;
}

namespace {

template <typename Number>
void appendNumber(std::string& out, const char* key, const std::optional<Number>& value)
{
    out += key;
    out += value ? std::to_string(*value) : std::string("null");
}

} // namespace

void JsonText::appendCustomData(std::string& out, const CustomData& part)
{
    out += "{\"changeContent\":";
    JsonText::appendString(out, part.changeContent);
    out += ",\"content\":";
    JsonText::appendString(out, part.content);
    appendNumber(out, ",\"from\":", part.from);
    appendNumber(out, ",\"id\":", part.id);
    appendNumber(out, ",\"length\":", part.length);
    appendNumber(out, ",\"transNum\":", part.transNum);
    appendNumber(out, ",\"transPeriod\":", std::optional<int>(part.transPeriod));
    appendNumber(out, ",\"transType\":", part.transType);
    out += '}';
}

CustomData CustomData::copyData(const CustomData& part)
{
    CustomData copy;
    copy.transNum = part.transNum;
    copy.content = part.content;
    copy.transType = part.transType;
    copy.length = part.length;
    copy.from = part.from;
    copy.transPeriod = part.transPeriod;
    copy.periodLeft = part.periodLeft;
    copy.changeContent = part.changeContent;
    copy.stepCount = 0;
    return copy;
}

bool CustomData::sameStoredFields(const CustomData& other) const
{
    return from == other.from && content == other.content && changeContent == other.changeContent
           && transType == other.transType && transNum == other.transNum && transPeriod == other.transPeriod
           && length == other.length && id == other.id;
}

} // namespace orv
