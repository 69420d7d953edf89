#pragma once

#include <QString>

#include <optional>

namespace orv::StringUtils {

/// True when the text is present and not empty.
[[nodiscard]] inline bool isNotEmpty(const QString& text)
{
    return !text.isEmpty();
}

[[nodiscard]] inline bool isNotEmpty(const std::optional<QString>& text)
{
    return text.has_value() && !text->isEmpty();
}

} // namespace orv::StringUtils
