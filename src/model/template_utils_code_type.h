#pragma once

#include <QString>

namespace orv {

class ElStyle;

namespace TemplateUtils {

/// Whether `text` suits the symbology of a barcode or 2D element (`elementType` is its stored type code and
/// `style` its style); elements of other kinds always pass. A refused content is drawn as the placeholder.
[[nodiscard]] bool updateCodeType(int elementType, ElStyle& style, const QString& text);

} // namespace TemplateUtils
} // namespace orv
