/*
 * Reads, writes, copies and compares the parts from which a content's text is joined. Reading
 * gathers failures in one reader, and the counters are set only after the whole part has been read
 * without error. The counters exist in memory alone, so a part read back from storage begins
 * counting anew. A new stored field has to be added to the reader, both JSON writers, copyData and
 * sameStoredFields together.
 */
#include "model/custom_data.h"

#include "base/time_utils.h"
#include "model/json_text.h"

#include <algorithm>

namespace orv {

using JsonRead::Json;

namespace {

// A stored number of a part; the lowest value of its type stands for "absent" in memory and is refused.
template <typename T>
CompactOptional<T> readHoldable(JsonRead::ObjectReader& reader, const char* key, std::optional<T> value)
{
    if (value && !CompactOptional<T>::holdable(*value)) {
        reader.fail(QStringLiteral(
                            "range error: part key \"%1\" holds %2, below the lowest value a part can hold")
                            .arg(QLatin1String(key))
                            .arg(*value));
        // This absent value never reaches a caller: fromJson sees the failed reader and returns
        // its error instead of the part.
        return std::nullopt;
    }
    return value;
}

} // namespace

CustomData::CustomData()
    : id(TimeUtils::currentTimeMillis())
{}

Result<CustomData> CustomData::fromJson(const Json& json)
{
    JsonRead::ObjectReader reader(json, "part");
    CustomData part;
    part.content = reader.requiredText("content");
    part.changeContent = reader.requiredText("changeContent");
    part.transType = readHoldable(reader, "transType", reader.optionalInt("transType"));
    part.transNum = readHoldable(reader, "transNum", reader.optionalInt64("transNum"));
    part.length = readHoldable(reader, "length", reader.optionalInt("length"));
    // Replaces the id the constructor took from the clock, leaving it absent when none was stored.
    part.id = readHoldable(reader, "id", reader.optionalInt64("id"));
    part.from = readHoldable(reader, "from", reader.optionalInt("from"));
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
    // Has to clamp just as restartCounters does: a period of -2 starts at 0, so comparing with the
    // raw period would never match.
    return periodLeft == std::max(transPeriod, 0) && stepCount == 0;
}

Json CustomData::toJson() const
{
    Json json = Json::object();
    json["changeContent"] = JsonRead::toStd(changeContent);
    json["content"] = JsonRead::toStd(content);
    json["from"] = JsonRead::orNull<int>(from);
    json["id"] = JsonRead::orNull<qint64>(id);
    json["length"] = JsonRead::orNull<int>(length);
    json["transNum"] = JsonRead::orNull<qint64>(transNum);
    json["transPeriod"] = transPeriod;
    json["transType"] = JsonRead::orNull<int>(transType);
    return json;
}

namespace {

// The key text brings its own comma, quotes and colon, so this can only follow an earlier member
// of the object.
template <typename Number>
void appendNumber(std::string& out, const char* key, std::optional<Number> value)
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
    appendNumber<int>(out, ",\"from\":", part.from);
    appendNumber<qint64>(out, ",\"id\":", part.id);
    appendNumber<int>(out, ",\"length\":", part.length);
    appendNumber<qint64>(out, ",\"transNum\":", part.transNum);
    appendNumber<int>(out, ",\"transPeriod\":", part.transPeriod);
    appendNumber<int>(out, ",\"transType\":", part.transType);
    out += '}';
}

CustomData CustomData::copyData(const CustomData& part)
{
    // The constructor supplies the new id, which is why the id is the one stored field not copied
    // below.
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

// Leaves out periodLeft and stepCount, which would differ after a round trip once the part has
// advanced.
bool CustomData::sameStoredFields(const CustomData& other) const
{
    return from == other.from && content == other.content && changeContent == other.changeContent
           && transType == other.transType && transNum == other.transNum && transPeriod == other.transPeriod
           && length == other.length && id == other.id;
}

} // namespace orv
