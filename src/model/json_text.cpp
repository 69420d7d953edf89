#include "model/json_text.h"

namespace orv::JsonText {

using JsonRead::Json;

void append(std::string& out, const Json& value)
{
    nlohmann::detail::serializer<Json> writer(
            nlohmann::detail::output_adapter<char>(out), ' ', Json::error_handler_t::replace);
    writer.dump(value, false, false, 0);
}

void appendString(std::string& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Printable ASCII without quotes or backslashes is written as it is; anything else takes the escaping
    // of the JSON library, so both ways give the same text.
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
            append(out, Json(std::string(bytes.constData(), std::size_t(bytes.size()))));
            return;
        }
    }
    out += '"';
    out.append(bytes.constData(), std::size_t(bytes.size()));
    out += '"';
}

void appendObject(std::string& out,
                  const Json& head,
                  std::string_view key,
                  const std::function<void(std::string&)>& write)
{
    out += '{';
    bool first = true;
    for (const auto& [name, value] : head.items()) {
        if (!first)
            out += ',';
        first = false;
        append(out, Json(name));
        out += ':';
        if (name == key)
            write(out);
        else
            append(out, value);
    }
    out += '}';
}

} // namespace orv::JsonText
