/*
 * Converts a table between its stored element and its live grid, duplicates it under new ids, and
 * takes and restores snapshots. Cells refer to merged cells by id through combineId, so each path
 * that renumbers merged cells collects an old-to-new map and then repoints the cells. Duplicating
 * builds separate cells, whereas a snapshot shares the live cells and keeps value copies of their
 * styles and contents beside them.
 */
#include "model/el_table_style.h"

#include "model/el_data.h"
#include "model/el_line_style.h"
#include "model/t_element.h"

#include <cmath>
#include <map>

namespace orv {
namespace {

// A stored width or height without a number takes the size of a new table's column or row.
constexpr double kMissingColumnWidthDots = 80;
constexpr double kMissingRowHeightDots = 40;

// Appends to sizes, so the caller empties it first. Adding 0.5 before truncating rounds positive
// values to whole dots: 33 at a dpiRatio of 1.5 is 49.5, which becomes 50.
void readSizes(const std::vector<CellNum>& stored,
               double dpiRatio,
               double missing,
               std::vector<double>& sizes)
{
    for (const CellNum& size : stored)
        sizes.push_back(std::trunc(size.num.value_or(missing) * dpiRatio + 0.5));
}

std::vector<CellNum> writeSizes(const std::vector<double>& sizes)
{
    std::vector<CellNum> stored;
    stored.reserve(sizes.size());
    for (const double size : sizes)
        stored.push_back(CellNum{size});
    return stored;
}

void readCells(const std::vector<TElement>& stored,
               double dpiRatio,
               int pageIndex,
               std::vector<std::shared_ptr<ElData>>& cells)
{
    for (const TElement& element : stored) {
        auto cell = ElData::fromElement(element, dpiRatio, pageIndex);
        // An element that gives no cell is left out rather than kept as a null entry, because the
        // loops over these lists dereference each pointer unchecked.
        if (!cell)
            continue;
        // Gives a stored cell without contents the same single blank that a new cell holds, so a
        // cell loaded here has at least one content.
        if (cell->content->contents.empty())
            cell->content->contents.push_back(std::make_shared<Content>(ElTableStyle::blankCellContent()));
        cells.push_back(std::move(cell));
    }
}

void writeCells(const std::vector<std::shared_ptr<ElData>>& cells,
                double ratio,
                std::vector<TElement>& stored)
{
    stored.clear();
    for (const auto& cell : cells) {
        // The conversion may decline a cell by returning nothing, in which case the stored list
        // ends up shorter than the live one.
        if (auto element = ElData::toTElementIfNeeded(*cell, ratio))
            stored.push_back(std::move(*element));
    }
}

// Points every cell that named a renumbered merged cell at its new id.
void repointCells(const std::vector<std::shared_ptr<ElData>>& cells, const std::map<qint64, qint64>& newIds)
{
    for (const auto& cell : cells) {
        auto* style = cell->styleAs<ElTableCellStyle>();
        if (style == nullptr)
            continue;
        // Each cell is looked up once against the finished map, so a new id that happens to equal
        // another old id is not translated a second time. A combineId that is not in the map stays
        // as it is.
        if (const auto found = newIds.find(style->combineId); found != newIds.end())
            style->combineId = found->second;
    }
}

std::vector<ElTableCellStyle> cellStyles(const std::vector<std::shared_ptr<ElData>>& cells)
{
    std::vector<ElTableCellStyle> styles;
    for (const auto& cell : cells) {
        // Cells with another kind of style are skipped, which makes the list shorter than the cell
        // list; restoreCellStyles then sees the mismatch and restores nothing instead of pairing
        // styles with the wrong cells.
        if (const auto* style = cell->styleAs<ElTableCellStyle>()) {
            ElTableCellStyle copy;
            copy.copyStyle(*style);
            styles.push_back(std::move(copy));
        }
    }
    return styles;
}

void restoreCellStyles(const std::vector<std::shared_ptr<ElData>>& cells,
                       const std::vector<ElTableCellStyle>& styles)
{
    if (styles.empty() || styles.size() != cells.size())
        return;
    // Styles pair with cells by index. Copying into the existing style object keeps its address,
    // so other holders of that pointer see the restored values.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i]->style->copyStyle(styles[i]);
}

// The contents are copied as they stand: merging and splitting put new contents in place rather than
// changing the old ones, so the shared page contents still hold what the snapshot saw.
std::vector<ElContent> cellContents(const std::vector<std::shared_ptr<ElData>>& cells)
{
    std::vector<ElContent> contents;
    contents.reserve(cells.size());
    // A cell without content still takes a slot, filled with an empty ElContent, so that index i
    // means the same cell when the contents are put back.
    for (const auto& cell : cells)
        contents.push_back(cell->content ? *cell->content : ElContent());
    return contents;
}

void restoreCellContents(const std::vector<std::shared_ptr<ElData>>& cells,
                         const std::vector<ElContent>& contents)
{
    if (contents.size() != cells.size())
        return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]->content)
            *cells[i]->content = contents[i];
    }
}

} // namespace

Content ElTableStyle::blankCellContent()
{
    CustomData part;
    part.from = CustomData::kFixedText;
    part.content = QStringLiteral(" ");
    return Content(QStringLiteral(" "), std::vector<CustomData>{part});
}

void ElTableStyle::copyStyle(const ElStyle& other)
{
    const auto* table = dynamic_cast<const ElTableStyle*>(&other);
    // The self check is needed because the lists are cleared before the source is read; copying a
    // table onto itself would otherwise erase it.
    if (table == nullptr || table == this)
        return;
    rowHeights.clear();
    colWidths.clear();
    cells.clear();
    combineCells.clear();
    // The selection is not copied, since its entries point at the source's cells.
    selectedCells.clear();
    rotation = table->rotation;
    lineWidth = table->lineWidth;
    rowCount = table->rowCount;
    colCount = table->colCount;
    rowHeights = table->rowHeights;
    colWidths = table->colWidths;

    // Running ids from one reserved block, so no cell shares an id with anything made before or after.
    const qint64 base =
            ElData::generateIds(static_cast<qint64>(table->cells.size() + table->combineCells.size()) + 1);
    // Counts on through both lists so that no number is used twice. With 6 cells and 1 merged cell
    // the reserved block is 8 ids and number runs from 1 to 7.
    qint64 number = 0;
    for (const auto& cell : table->cells) {
        ++number;
        if (auto copy = ElData::copyElData(*cell, number, base))
            cells.push_back(std::move(copy));
    }
    // The copies' cells would otherwise keep naming the source table's merged cells, so that merging or
    // splitting in the copy reached into the source.
    std::map<qint64, qint64> newIds;
    for (const auto& merged : table->combineCells) {
        ++number;
        if (auto copy = ElData::copyElData(*merged, number, base)) {
            newIds[merged->id] = copy->id;
            combineCells.push_back(std::move(copy));
        }
    }
    // Has to wait until the loop above has recorded every merged cell, as the cells were copied
    // before the new ids were known.
    repointCells(cells, newIds);
}

void ElTableStyle::fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex)
{
    // Parsing comes first because the line below scales the lineWidth it has just read.
    parseStyle(element.style);
    lineWidth = ElLineStyle::scaleLineWidth(lineWidth, versions, ratio, dpiRatio);

    // readCells and readSizes append, so without this clearing a style that is filled twice would
    // hold both grids.
    cells.clear();
    combineCells.clear();
    selectedCells.clear();
    colWidths.clear();
    rowHeights.clear();
    readCells(element.cells, dpiRatio, pageIndex, cells);
    readCells(element.combineCells, dpiRatio, pageIndex, combineCells);
    readSizes(element.colWidths, dpiRatio, kMissingColumnWidthDots, colWidths);
    readSizes(element.rowHeights, dpiRatio, kMissingRowHeightDots, rowHeights);

    if (versions)
        return;
    // Strings written before versions were recorded carry merged-cell ids that may clash with other
    // elements; they are renumbered and their cells follow.
    const qint64 now = ElData::generateIds(static_cast<qint64>(combineCells.size()));
    std::map<qint64, qint64> newIds;
    for (std::size_t i = 0; i < combineCells.size(); ++i) {
        const qint64 newId = now + static_cast<qint64>(i);
        // The old id must be recorded before the next line overwrites it. Three merged cells get
        // now, now + 1 and now + 2.
        newIds[combineCells[i]->id] = newId;
        combineCells[i]->id = newId;
    }
    repointCells(cells, newIds);
}

void ElTableStyle::toTElement(TElement& element, double ratio)
{
    element.rowHeights = writeSizes(rowHeights);
    element.colWidths = writeSizes(colWidths);
    writeCells(cells, ratio, element.cells);
    writeCells(combineCells, ratio, element.combineCells);
    element.style = toStyle();
}

void ElTableStyle::copyTempStyle(const ElTableStyle& other)
{
    if (&other == this)
        return;
    rotation = other.rotation;
    lineWidth = other.lineWidth;
    rowCount = other.rowCount;
    colCount = other.colCount;
    multiSelect = other.multiSelect;
    rowHeights = other.rowHeights;
    colWidths = other.colWidths;
    cells = other.cells;
    combineCells = other.combineCells;
    selectedCells = other.selectedCells;
    // The lists above share their cells with the live table, so later edits would show through
    // them; these copies preserve the state at the time of the snapshot.
    tempCellStyles = cellStyles(other.cells);
    tempCombineStyles = cellStyles(other.combineCells);
    tempCellContents = cellContents(other.cells);
    tempCombineContents = cellContents(other.combineCells);
}

void ElTableStyle::restoreTempStyle(const ElTableStyle& snapshot)
{
    rotation = snapshot.rotation;
    lineWidth = snapshot.lineWidth;
    rowCount = snapshot.rowCount;
    colCount = snapshot.colCount;
    multiSelect = snapshot.multiSelect;
    rowHeights = snapshot.rowHeights;
    colWidths = snapshot.colWidths;
    cells = snapshot.cells;
    combineCells = snapshot.combineCells;
    selectedCells = snapshot.selectedCells;
    // Runs after the cell lists are back in place, because the saved styles and contents match the
    // snapshot's lists by index, not those of the edited table.
    restoreCellStyles(cells, snapshot.tempCellStyles);
    restoreCellStyles(combineCells, snapshot.tempCombineStyles);
    restoreCellContents(cells, snapshot.tempCellContents);
    restoreCellContents(combineCells, snapshot.tempCombineContents);
}

void ElTableStyle::readFields(const StyleReader& reader)
{
    rowCount = reader.integer(QStringLiteral("rowCount"), 0);
    colCount = reader.integer(QStringLiteral("colCount"), 0);
    // A missing width becomes 4, and a stored width of 1 is raised to 2.
    lineWidth = std::max(2.0, reader.real(QStringLiteral("lineWidth"), 4));
}

void ElTableStyle::writeFields(StyleWriter& writer) const
{
    // A zero count is omitted and read back as 0, while lineWidth is written even when it equals
    // its default.
    if (rowCount != 0)
        writer.addInt("rowCount", rowCount);
    if (colCount != 0)
        writer.addInt("colCount", colCount);
    writer.addReal("lineWidth", lineWidth);
    writer.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
}

} // namespace orv
