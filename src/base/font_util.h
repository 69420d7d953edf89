#pragma once

#include <QString>

#include <optional>

namespace orv::FontUtil {

/// The family to draw with: `fontFamily` when present and not empty; else "Font#<id>" for an id other
/// than 0; else the built-in "siyuan".
[[nodiscard]] QString getFontFamily(std::optional<int> fontId, const std::optional<QString>& fontFamily);

} // namespace orv::FontUtil
