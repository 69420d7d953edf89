/*
 * Turns the list of recently used label sizes into JSON text and back, and keeps that text in the
 * preferences store. A caller loads the list, puts a confirmed size in front with `remember` and
 * saves the result. Equality by width and height decides what counts as a repeat. Nothing here
 * shortens the stored list.
 */
#include "editpage/template_info.h"

#include "store/sp_utils.h"

#include <nlohmann/json.hpp>

namespace orv::RecentSizes {

QList<TemplateInfo> fromText(const QString& text)
{
    QList<TemplateInfo> entries;
    // With exceptions switched off, malformed text comes back as a discarded value and is caught
    // by the test below.
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_array())
        return entries;
    for (const auto& item : json) {
        if (!item.is_object())
            return {};
        const auto number = [&item](const char* key) -> std::optional<int> {
            const auto found = item.find(key);
            if (found == item.end() || !found->is_number_integer())
                return std::nullopt;
            return found->get<int>();
        };
        const auto width = number("width");
        const auto height = number("height");
        // One bad entry voids the whole list, including the entries already read.
        if (!width || !height)
            return {};
        TemplateInfo info;
        info.width = *width;
        info.height = *height;
        info.paperType = number("paperType").value_or(0);
        const auto name = item.find("name");
        if (name != item.end() && name->is_string())
            info.name = QString::fromStdString(name->get<std::string>());
        if (!entries.contains(info))
            entries.append(info);
    }
    return entries;
}

QString toText(const QList<TemplateInfo>& entries)
{
    auto json = nlohmann::ordered_json::array();
    for (const TemplateInfo& info : entries) {
        nlohmann::ordered_json item;
        item["width"] = info.width;
        item["height"] = info.height;
        item["paperType"] = info.paperType;
        item["name"] = info.name.toStdString();
        json.push_back(std::move(item));
    }
    return QString::fromStdString(json.dump());
}

QList<TemplateInfo> shown(const QList<TemplateInfo>& all)
{
    return all.mid(0, kShown);
}

void remember(QList<TemplateInfo>& entries, const TemplateInfo& entry)
{
    // Equality ignores the name, so the new entry's name replaces the old one's: 50 × 30, 40 × 20
    // and a new 40 × 20 give 40 × 20, 50 × 30.
    entries.removeOne(entry);
    entries.prepend(entry);
}

QList<TemplateInfo> load()
{
    const auto text = SpUtils::getCreateTemplates();
    return text ? fromText(*text) : QList<TemplateInfo>{};
}

void save(const QList<TemplateInfo>& entries)
{
    SpUtils::saveCreateTemplates(toText(entries));
}

} // namespace orv::RecentSizes
