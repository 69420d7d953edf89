#pragma once

#include <QString>

#include <optional>

namespace orv::FontUtil {

/// The family to draw with: `fontFamily` when present and not empty; else "Font#<id>" for an id other
/// than 0; else the built-in "siyuan".
[[nodiscard]] QString getFontFamily(std::optional<int> fontId, const std::optional<QString>& fontFamily);

/// True for a family of the built-in fonts: "siyuan" or one starting "Font#".
[[nodiscard]] bool isAppFonts(const QString& family);

} // namespace orv::FontUtil
