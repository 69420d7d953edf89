#include "model/template.h"

#include "model/json_text.h"

namespace orv {

using JsonRead::Json;

int currentPlatformCode()
{
#if defined(Q_OS_WIN)
    return 0;
#elif defined(Q_OS_MACOS)
    return 1;
#elif defined(Q_OS_LINUX)
    return 2;
#else
    return -1;
#endif
}

Template Template::create(
        qint64 id, int width, int height, std::optional<qint64> createTime, std::optional<qint64> updateTime)
{
    Template page;
    page.id = id;
    page.width = width;
    page.height = height;
    page.createTime = createTime;
    page.updateTime = updateTime;
    return page;
}

Result<Template> Template::fromJson(const Json& json)
{
    return read(json, currentPlatformCode());
}

Result<Template> Template::fromNet(const Json& json)
{
    return read(json, -1);
}

Result<Template> Template::read(const Json& json, int missingPlatform)
{
    JsonRead::ObjectReader reader(json, "page");
    Template page;
    page.id = reader.requiredInt64("id");
    page.width = reader.requiredInt("width");
    page.height = reader.requiredInt("height");
    page.createTime = reader.optionalInt64("createTime");
    page.updateTime = reader.optionalInt64("updateTime");
    const Json* elements = reader.requiredArray("elements");
    page.paperTypes = reader.requiredInt("paperTypes");
    page.shapeType = reader.intOr("shapeType", 0);
    page.colMargin = reader.intOr("colMargin", 1);
    page.colNum = reader.intOr("colNum", 1);
    page.platform = reader.intOr("platform", missingPlatform);
    if (!reader.ok())
        return reader.error();
    auto read = JsonRead::readArray<TElement>(*elements,
                                              [](const Json& item) { return TElement::fromJson(item); });
    if (!read.ok())
        return read.error();
    page.elements = std::move(read).value();
    return page;
}

Json Template::toJson() const
{
    Json json = head();
    Json list = Json::array();
    for (const TElement& element : elements)
        list.push_back(element.toJson());
    json["elements"] = std::move(list);
    return json;
}

void Template::appendJson(std::string& out) const
{
    JsonText::appendObject(out, head(), "elements", [this](std::string& text) {
        JsonText::appendArray(
                text, elements, [](std::string& into, const TElement& element) { element.appendJson(into); });
    });
}

Json Template::head() const
{
    Json json = Json::object();
    json["id"] = id;
    json["width"] = width;
    json["height"] = height;
    json["createTime"] = JsonRead::orNull(createTime);
    json["updateTime"] = JsonRead::orNull(updateTime);
    // Filled by the callers; here for the order of the keys.
    json["elements"] = Json::array();
    json["paperTypes"] = paperTypes;
    json["shapeType"] = shapeType;
    json["colNum"] = colNum;
    json["colMargin"] = colMargin;
    json["platform"] = currentPlatformCode();
    return json;
}

Result<bool> Template::updateIfNecessary()
{
    bool changed = false;
    for (TElement& element : elements) {
        const Result<bool> result = element.updateContentIfVolatile();
        if (!result.ok())
            return result.error();
        changed = *result || changed;
    }
    // Quotes go second so that they show this label's serial numbers and fixed texts.
    for (TElement& element : elements)
        changed = element.updateContentIfDependOthers(elements) || changed;
    return changed;
}

void Template::restartCounters()
{
    for (TElement& element : elements)
        element.restartCounters();
}

bool Template::sameStoredFields(const Template& other) const
{
    if (elements.size() != other.elements.size())
        return false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].sameStoredFields(other.elements[i]))
            return false;
    }
    return id == other.id && width == other.width && height == other.height && createTime == other.createTime
           && updateTime == other.updateTime && paperTypes == other.paperTypes && shapeType == other.shapeType
           && colNum == other.colNum && colMargin == other.colMargin && platform == other.platform;
}

} // namespace orv
