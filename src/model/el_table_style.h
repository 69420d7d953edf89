#pragma once

#include "model/el_content.h"
#include "model/el_style.h"
#include "model/el_table_cell_style.h"

#include <memory>
#include <vector>

namespace orv {

class ElData;
struct Content;

/// A table: its grid in the string, and its live cells, merged cells, column widths and row heights beside
/// it. Sizes are in dots.
class ElTableStyle : public ElStyle
{
public:
    ElTableStyle() = default;
    ElTableStyle(const ElTableStyle&) = default;
    ElTableStyle& operator=(const ElTableStyle&) = default;

    int rowCount = 0;
    int colCount = 0;
    /// Width of the grid lines; at least 2.
    double lineWidth = 4;
    std::vector<double> rowHeights;
    std::vector<double> colWidths;
    /// Every grid cell, row by row: row r, column c at index c + r × colCount. A cell under a merged cell
    /// keeps its place and names the merged cell in its combineId.
    std::vector<std::shared_ptr<ElData>> cells;
    std::vector<std::shared_ptr<ElData>> combineCells;
    std::vector<std::shared_ptr<ElData>> selectedCells;
    bool multiSelect = false;
    /// Cell styles as they were when copyTempStyle took its snapshot.
    std::vector<ElTableCellStyle> tempCellStyles;
    std::vector<ElTableCellStyle> tempCombineStyles;
    /// Cell contents likewise: merging blanks the covered cells and splitting refills the first.
    std::vector<ElContent> tempCellContents;
    std::vector<ElContent> tempCombineContents;

    /// A content showing one blank through one fixed-text part: what an empty cell holds.
    [[nodiscard]] static Content blankCellContent();

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElTableStyle>(*this);
    }

    /// From a table style: the grid and copies of its cells and merged cells with new ids; the copies'
    /// cells name the copied merged cells, never the source's.
    void copyStyle(const ElStyle& other) override;

    /// Reads the grid and builds the live cells; a table's rotation is not part of its string and is kept.
    void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex) override;

    /// Writes the string, the cells, the merged cells and the column widths and row heights.
    void toTElement(TElement& element, double ratio) override;

    /// Makes this style a snapshot of `other`: the same live cells, and copies of their styles and contents.
    void copyTempStyle(const ElTableStyle& other);

    /// Puts a snapshot back: its cells and grid, and each cell's style and contents as the snapshot saw them.
    void restoreTempStyle(const ElTableStyle& snapshot);

protected:
    void readFields(const StyleReader& reader) override;

    [[nodiscard]] bool readsRotation() const override { return false; }

    void writeFields(StyleWriter& writer) const override;
};

} // namespace orv
