#include "model/cell_num.h"

#include <charconv>
#include <cmath>

namespace orv {
namespace {

// The stored value is read through its text form, so "80" and 80 both give 80.0.
std::optional<double> parseNumberText(const std::string& text)
{
    std::string_view view = text;
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())))
        view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
        view.remove_suffix(1);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || end != view.data() + view.size() || view.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

Result<CellNum> CellNum::fromJson(const JsonRead::Json& json)
{
    JsonRead::ObjectReader reader(json, "cell size");
    if (!reader.ok())
        return reader.error();
    CellNum cell;
    const JsonRead::Json* value = reader.find("num");
    if (!value || value->is_null())
        return cell;
    if (value->is_number())
        cell.num = value->get<double>();
    else if (value->is_string())
        cell.num = parseNumberText(value->get_ref<const std::string&>());
    return cell;
}

JsonRead::Json CellNum::toJson() const
{
    JsonRead::Json json = JsonRead::Json::object();
    json["num"] = JsonRead::orNull(num);
    return json;
}

} // namespace orv
