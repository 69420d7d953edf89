/*
 * Reads, writes and copies a table cell's style as a text style plus the cell's place in the grid.
 * The place and the combined flag travel in the style string, while combineId travels in a field
 * of the element, so both conversions handle it separately from the string.
 */
#include "model/el_table_cell_style.h"

#include "model/t_element.h"

namespace orv {

void ElTableCellStyle::readFields(const StyleReader& r)
{
    // For unversioned strings this call overwrites textAlign from "align", which is why textAlign
    // is read again right after it.
    readTextFields(r, 1);
    // The old "align" key never applied to cells.
    textAlign = r.integer(QStringLiteral("textAlign"), 1);
    row = r.integer(QStringLiteral("row"), 0);
    col = r.integer(QStringLiteral("col"), 0);
    minRow = r.integer(QStringLiteral("minRow"), 0);
    maxRow = r.integer(QStringLiteral("maxRow"), 0);
    minCol = r.integer(QStringLiteral("minCol"), 0);
    maxCol = r.integer(QStringLiteral("maxCol"), 0);
    combined = r.flag(QStringLiteral("combined"));
    // Here the flag is the word "true" under another key, and it replaces whatever "combined"
    // gave.
    if (r.unversioned())
        combined = r.text(QStringLiteral("isCombined")) == u"true";
}

void ElTableCellStyle::writeFields(StyleWriter& w) const
{
    writeTextHead(w, 1);
    const std::pair<const char*, int> places[] = {{"row", row},
                                                  {"col", col},
                                                  {"minRow", minRow},
                                                  {"maxRow", maxRow},
                                                  {"minCol", minCol},
                                                  {"maxCol", maxCol}};
    for (const auto& [key, value] : places) {
        // Zeros are left out because readFields defaults to 0: a cell at row 0, column 1 writes
        // only "col".
        if (value != 0)
            w.addInt(key, value);
    }
    if (combined)
        w.addFlag("combined", true);
    writeSpacing(w);
    w.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
    writeFont(w);
}

void ElTableCellStyle::copyStyle(const ElStyle& other)
{
    // The text fields come from any text style, the place only from another cell, so applying a
    // plain text style does not move the cell.
    ElTextStyle::copyStyle(other);
    if (const auto* cell = dynamic_cast<const ElTableCellStyle*>(&other)) {
        row = cell->row;
        col = cell->col;
        minRow = cell->minRow;
        maxRow = cell->maxRow;
        minCol = cell->minCol;
        maxCol = cell->maxCol;
        combined = cell->combined;
        combineId = cell->combineId;
    }
}

void ElTableCellStyle::fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex)
{
    ElTextStyle::fromTElement(element, ratio, dpiRatio, pageIndex);
    combineId = element.combineId;
}

void ElTableCellStyle::toTElement(TElement& element, double ratio)
{
    element.combineId = combineId;
    ElTextStyle::toTElement(element, ratio);
}

} // namespace orv
