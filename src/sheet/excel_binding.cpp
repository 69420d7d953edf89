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

namespace {

std::optional<std::vector<int>> stepRows(const ExcelGrid& grid,
                                         const std::vector<std::optional<BoundPage>>& pages)
{
    // Within one column the import numbered its parts by row, so the ids' steps are the rows' steps.
    std::vector<qint64> steps;
    steps.reserve(pages.size());
    for (const auto& page : pages) {
        const qint64 step = page->id - pages.front()->id;
        if (!steps.empty() && step <= steps.back())
            return std::nullopt;
        steps.push_back(step);
    }
    const int rowCount = grid.rowCount();
    if (steps.back() >= rowCount)
        return std::nullopt;
    const auto anchor = std::ranges::find_if(pages, [](const auto& page) { return !page->text.isEmpty(); });
    if (anchor == pages.end())
        return std::nullopt;
    const qint64 anchorStep = steps[size_t(anchor - pages.begin())];
    for (int column = 0; column < grid.columnCount(); ++column) {
        for (qint64 first = 0; first + steps.back() < rowCount; ++first) {
            if (grid.cellText(int(first + anchorStep), column) != (*anchor)->text)
                continue;
            bool same = true;
            for (size_t k = 0; k < pages.size() && same; ++k)
                same = grid.cellText(int(first + steps[k]), column) == pages[k]->text;
            if (!same)
                continue;
            std::vector<int> rows;
            rows.reserve(steps.size());
            for (const qint64 step : steps)
                rows.push_back(int(first + step));
            return rows;
        }
    }
    return std::nullopt;
}

// Parts read from a file get fresh ids: their pages are then walked down a column instead. An import
// leaves out only rows whose selected cells are empty, so a page with text is the column's next filled
// cell, and an empty page the row right after the page before.
std::optional<std::vector<int>> walkRows(const ExcelGrid& grid,
                                         const std::vector<std::optional<BoundPage>>& pages)
{
    if (pages.front()->text.isEmpty())
        return std::nullopt;
    const int rowCount = grid.rowCount();
    for (int column = 0; column < grid.columnCount(); ++column) {
        for (int first = 0; first < rowCount; ++first) {
            if (grid.cellText(first, column) != pages.front()->text)
                continue;
            std::vector<int> rows{first};
            int row = first;
            for (size_t k = 1; k < pages.size(); ++k) {
                const QString& text = pages[k]->text;
                ++row;
                if (!text.isEmpty()) {
                    while (row < rowCount && grid.cellText(row, column).isEmpty())
                        ++row;
                }
                if (row >= rowCount || grid.cellText(row, column) != text)
                    break;
                rows.push_back(row);
            }
            if (rows.size() == pages.size())
                return rows;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<int>> findRows(const ExcelGrid& grid,
                                         const std::vector<std::optional<BoundPage>>& pages)
{
    if (pages.empty() || std::ranges::any_of(pages, [](const auto& page) { return !page; }))
        return std::nullopt;
    if (auto rows = stepRows(grid, pages))
        return rows;
    return walkRows(grid, pages);
}

std::vector<Content>
layOut(std::vector<Content> contents, const std::vector<int>& from, const std::vector<int>& to)
{
    Content blank;
    blank.content = QString();
    std::vector<Content> laid;
    laid.reserve(to.size());
    size_t next = 0;
    for (const int row : to) {
        if (next < from.size() && next < contents.size() && from[next] == row)
            laid.push_back(std::move(contents[next++]));
        else
            laid.push_back(blank);
    }
    return laid;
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
    std::vector<int> rows;
    for (size_t r = 0; r < keep.size(); ++r) {
        if (keep[r])
            rows.push_back(firstRow + int(r));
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
        element.rows = rows;
    }
    // Elements without a single page would reach the canvas with no contents at all.
    if (!elements.empty() && elements.front().contents.empty())
        elements.clear();
    return elements;
}

} // namespace orv::ExcelBinding
