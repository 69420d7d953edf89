#include "sheet/excel_binding.h"

#include "sheet/excel_grid.h"

#include <algorithm>
#include <map>

namespace orv::ExcelBinding {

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
    for (const ExcelGridPos& cell : cells) {
        auto [it, added] = byColumn.try_emplace(cell.column);
        ExcelElement& element = it->second;
        if (added) {
            element.contents.assign(size_t(rowCount), Content(QString()));
            const ExcelElementType type = grid.columnType(cell.column);
            element.elementType = type.elementType;
            element.codeType = type.codeType;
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
        part.column = grid.titleText(cell.column);
        element.contents[size_t(cell.row - firstRow)] = Content(text, std::vector<CustomData>{part});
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
