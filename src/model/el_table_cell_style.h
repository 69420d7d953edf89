#pragma once

#include "model/el_text_style.h"

namespace orv {

/// One table cell: a centred text style with its place in the table and, for a merged cell, its range.
class ElTableCellStyle : public ElTextStyle
{
public:
    ElTableCellStyle() { textAlign = 1; }

    int row = 0;
    int col = 0;
    int minRow = 0;
    int maxRow = 0;
    int minCol = 0;
    int maxCol = 0;
    /// The cell is a merged cell.
    bool combined = false;
    /// The merged cell covering this one, 0 when none; kept in the element, not in the string.
    qint64 combineId = 0;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElTableCellStyle>(*this);
    }

    void copyStyle(const ElStyle& other) override;
    void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex) override;
    void toTElement(TElement& element, double ratio) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;
};

} // namespace orv
