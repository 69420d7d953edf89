#pragma once

#include <QString>

#include <optional>

namespace orv {

/// The element kinds; a kind's value is the `type` code stored in an element.
enum class ElementType
{
    Image = 0,
    Text = 1,
    Line = 2,
    Barcode = 3,
    QR = 4,
    Date = 5,
    Logo = 6,
    Shape = 7,
    Background = 8,
    Table = 9,
    TableCell = 10,
    TemplateQR = 11,
    Excel = 12,
    Pdf = 13,
    ImageSet = 14,
    TextEntry = 15,
    LineSegment = 16,
};

inline constexpr int kElementTypeCount = 17;

/// The kind of a stored type code; absent for codes outside the list.
[[nodiscard]] std::optional<ElementType> elementTypeFromCode(int code);

[[nodiscard]] constexpr int elementTypeCode(ElementType type)
{
    return static_cast<int>(type);
}

/// The text form of a kind, as in "ElementType.tableCell".
[[nodiscard]] QString elementTypeName(ElementType type);

/// Where a catalogue entry lives; never stored itself.
enum class TemplateSource
{
    Create,
    ShareToMe,
    ShareFromMe,
};

/// "TemplateSource.create", "TemplateSource.shareToMe", "TemplateSource.shareFromMe".
[[nodiscard]] QString templateSourceName(TemplateSource source);

} // namespace orv
