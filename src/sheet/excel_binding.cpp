#include "sheet/excel_binding.h"

#include "sheet/excel_grid.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace orv::ExcelBinding {
namespace {

// What one import made: its parts' ids run from `baseId`, `rowCount` per column. A part is known by its id
// and its cell text; ids of two imports may meet, their texts rarely too. A cell keeps a hash of its text,
// not the text: a large import would otherwise hold a second copy of every cell for as long as the program
// runs.
struct Import
{
    qint64 baseId = 0;
    qint64 rowCount = 0;
    /// By grid column: its title and the hash of each selected cell's text (0 for a cell not imported).
    std::map<int, std::pair<QString, std::vector<quint32>>> columns;
};

quint32 textHash(const QString& text)
{
    // Never 0, which marks a cell that was not imported.
    return quint32(qHash(text, size_t(0x5bd1e995))) | 1U;
}

std::mutex& importsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Import>& imports()
{
    static std::vector<Import> made;
    return made;
}

} // namespace

QString columnOf(const CustomData& part)
{
    if (!part.id)
        return {};
    const std::lock_guard guard(importsLock());
    // The latest import that made this part wins, as it did when it made it.
    for (auto it = imports().rbegin(); it != imports().rend(); ++it) {
        const qint64 offset = *part.id - it->baseId;
        if (offset < 0 || it->rowCount <= 0)
            continue;
        const auto column = it->columns.find(int(offset / it->rowCount));
        if (column == it->columns.end() || offset / it->rowCount != column->first)
            continue;
        const auto& [title, hashes] = column->second;
        if (hashes[size_t(offset % it->rowCount)] == textHash(part.content))
            return title;
    }
    return {};
}

std::optional<std::vector<ExcelElement>> addExcelElement(const ExcelGrid& grid, qint64 baseId)
{
    const std::vector<ExcelGridPos> cells = grid.selectedCells();
    if (cells.empty())
        return std::nullopt;
    int firstRow = cells.front().row;
    int lastRow = cells.front().row;
    for (const ExcelGridPos& cell : cells) {
        firstRow = std::min(firstRow, cell.row);
        lastRow = std::max(lastRow, cell.row);
    }
    const int rowCount = lastRow - firstRow + 1;

    std::map<int, ExcelElement> byColumn;
    Import made;
    made.baseId = baseId;
    made.rowCount = rowCount;
    for (const ExcelGridPos& cell : cells) {
        auto [it, added] = byColumn.try_emplace(cell.column);
        ExcelElement& element = it->second;
        if (added) {
            // An empty text, no parts; made without Content's constructor, whose empty part list makes GCC 12
            // with the sanitizers warn that it may be uninitialized.
            Content blank;
            blank.content = QString();
            element.contents.assign(size_t(rowCount), blank);
            const ExcelElementType type = grid.columnType(cell.column);
            element.elementType = type.elementType;
            element.codeType = type.codeType;
            made.columns[cell.column] = {grid.titleText(cell.column),
                                         std::vector<quint32>(size_t(rowCount), 0)};
        }
        const QString text = grid.cellText(cell.row, cell.column);
        CustomData part;
        part.from = CustomData::kFixedText;
        part.content = text;
        part.changeContent = QString();
        part.transType = 1;
        part.transNum = 1;
        part.length = 4;
        part.transPeriod = 1;
        part.id = baseId + qint64(cell.column) * rowCount + (cell.row - firstRow);
        // As reading the part from a file leaves it: printing then finds nothing to restart.
        part.restartCounters();
        made.columns[cell.column].second[size_t(cell.row - firstRow)] = textHash(text);
        element.contents[size_t(cell.row - firstRow)] =
                Content(text, std::vector<CustomData>{std::move(part)});
    }

    {
        const std::lock_guard guard(importsLock());
        imports().push_back(std::move(made));
    }

    std::vector<ExcelElement> elements;
    elements.reserve(byColumn.size());
    for (auto& [column, element] : byColumn)
        elements.push_back(std::move(element));

    std::vector<bool> keep(size_t(rowCount), false);
    for (const ExcelElement& element : elements) {
        for (size_t r = 0; r < keep.size(); ++r) {
            const auto& text = element.contents[r].content;
            keep[r] = keep[r] || (text && !text->isEmpty());
        }
    }
    for (ExcelElement& element : elements) {
        size_t kept = 0;
        for (size_t r = 0; r < keep.size(); ++r) {
            if (!keep[r])
                continue;
            if (kept != r)
                element.contents[kept] = std::move(element.contents[r]);
            ++kept;
        }
        element.contents.resize(kept);
    }
    // Elements without a single page would reach the canvas with no contents at all.
    if (!elements.empty() && elements.front().contents.empty())
        elements.clear();
    return elements;
}

} // namespace orv::ExcelBinding
