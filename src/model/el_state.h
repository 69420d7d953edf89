#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace orv {

struct TElement;

/// The interaction flags of a live element.
class ElState
{
public:
    bool isSelected = false;
    /// Locked against drags and resizes; stored.
    bool isLock = false;
    /// Stored; 1 when the contents came from spreadsheet rows, one per row. A stored element without the
    /// value keeps it absent.
    std::optional<int> sourceType = 0;
    /// The title of the spreadsheet column the contents were bound to, as the template was read; stored,
    /// absent from templates written before it was kept.
    std::optional<QString> columnTitle;
    /// False while the element is replaced by its inline text editor.
    bool isVisible = true;
    /// False while the pointer is held down inside the element's text-entry editor.
    bool isMovable = true;
    /// The element is the partner of a snap guide of the element being dragged.
    bool isAligned = false;
    /// Stored flags of sharing and quoting that the editor does not change: written back as they were read,
    /// so a template shared as not editable stays so.
    std::optional<bool> isReferred = false;
    std::optional<std::vector<qint64>> refers = std::vector<qint64>{};
    std::optional<bool> isEditable = true;
    std::optional<bool> isReferencable = true;
    std::optional<bool> isLocalOnly = false;
    std::optional<bool> isSharable = true;

    /// A state with the given selection and every other flag at its initial value.
    [[nodiscard]] static ElState create(bool isSelected);

    /// The stored flags; the others at their initial values.
    void fromTElement(const TElement& element);
    void toTElement(TElement& element) const;

    friend bool operator==(const ElState& a, const ElState& b)
    {
        return a.isSelected == b.isSelected && a.isLock == b.isLock && a.sourceType == b.sourceType
               && a.isVisible == b.isVisible;
    }
};

} // namespace orv
