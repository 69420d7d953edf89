#pragma once

#include <QString>

#include <optional>

/// The system clipboard as plain text.
namespace orv::ClipboardUtil {

/// The plain text on the clipboard, absent when it holds none.
[[nodiscard]] std::optional<QString> getData();

/// Puts `text` on the clipboard; an empty text leaves the clipboard as it is.
void setData(const QString& text);

} // namespace orv::ClipboardUtil
