#pragma once

#include <QString>

namespace orv::TemplateUtils {

/// The width in pixels of `text` laid out on one line (up to its first newline) at `fontSize` pixels,
/// weight 400, in the program's default family; not rounded. 0 when the text cannot be laid out.
[[nodiscard]] double calculateTextWidth(const QString& text, double fontSize);

/// The same measure rounded up to a whole pixel; 300 when the text cannot be laid out.
[[nodiscard]] double getTextWidth(const QString& text, double fontSize);

} // namespace orv::TemplateUtils
