#pragma once

#include "base/json_read.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace orv::JsonText {

/// Appends `value` as `dump(-1, ' ', false, replace)` writes it.
void append(std::string& out, const JsonRead::Json& value);

/// Appends `text` as a JSON string, as `append` would write it.
void appendString(std::string& out, const QString& text);

/// Appends the object `head` as `append` writes it, except that the value of `key` is written by `write`.
/// Large lists are written this way one item at a time instead of as one tree.
void appendObject(std::string& out,
                  const JsonRead::Json& head,
                  std::string_view key,
                  const std::function<void(std::string&)>& write);

/// Appends `[`, every item written by `write`, separated by commas, and `]`.
template <typename List, typename Write>
void appendArray(std::string& out, const List& items, Write write)
{
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out += ',';
        first = false;
        write(out, item);
    }
    out += ']';
}

} // namespace orv::JsonText
