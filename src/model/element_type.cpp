/*
 * Translates between element kinds, their stored integer codes and their text names, and names the
 * template sources.
 */
#include "model/element_type.h"

#include <array>

namespace orv {
namespace {

// Indexed by the enum value, so the order must follow ElementType: "tableCell" sits at index 10. A
// missing name would still compile and leave a null pointer at the end.
constexpr std::array<const char*, kElementTypeCount> kElementTypeMembers = {
        "image",
        "text",
        "line",
        "barcode",
        "qr",
        "date",
        "logo",
        "shape",
        "background",
        "table",
        "tableCell",
        "templateQR",
        "excel",
        "pdf",
        "imageSet",
        "textEntry",
        "lineSegment",
};

} // namespace

std::optional<ElementType> elementTypeFromCode(int code)
{
    // Accepts 0 to 16; checking before the cast keeps unlisted values out of the enum.
    if (code < 0 || code >= kElementTypeCount)
        return std::nullopt;
    return static_cast<ElementType>(code);
}

QString elementTypeName(ElementType type)
{
    return QStringLiteral("ElementType.")
           + QLatin1String(kElementTypeMembers.at(static_cast<std::size_t>(elementTypeCode(type))));
}

QString templateSourceName(TemplateSource source)
{
    switch (source) {
    case TemplateSource::Create:
        return QStringLiteral("TemplateSource.create");
    case TemplateSource::ShareToMe:
        return QStringLiteral("TemplateSource.shareToMe");
    case TemplateSource::ShareFromMe:
        return QStringLiteral("TemplateSource.shareFromMe");
    }
    // Reached only by a value outside the enumerators, which gets a null string.
    return {};
}

} // namespace orv
