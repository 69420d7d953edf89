#pragma once

#include "base/json_read.h"
#include "base/result.h"
#include "model/cell_num.h"
#include "model/content.h"

#include <QString>

#include <optional>
#include <vector>

namespace orv {

/// One stored element of a page, in printer dots.
struct TElement
{
    /// An `ElementType` code.
    int type = 0;
    int width = 0;
    int height = 0;
    int startX = 0;
    int startY = 0;
    qint64 id = 0;
    int zOrder = 0;
    /// The style string of the element's kind.
    std::optional<QString> style;
    /// One content per data page; the first belongs to page 1.
    std::vector<Content> contents;
    std::optional<bool> isReferred = false;
    std::optional<std::vector<qint64>> refers = std::vector<qint64>{};
    std::optional<bool> isEditable = true;
    std::optional<bool> isReferencable = true;
    std::optional<bool> isLocalOnly = false;
    std::optional<bool> isSharable = true;
    /// 0 typed in the editor, 1 one content per spreadsheet row.
    std::optional<int> sourceType = 0;
    /// With `sourceType` 1: the title of the spreadsheet column the contents came from. Written only when
    /// known, so readers that do not know the key read the element as before.
    std::optional<QString> columnTitle;
    bool isLock = false;
    /// A table's cells and merged cells, elements of kind table cell.
    std::vector<TElement> cells;
    std::vector<TElement> combineCells;
    /// On a table cell: the id of the merged cell covering it, 0 when none.
    qint64 combineId = 0;
    std::vector<CellNum> colWidths;
    std::vector<CellNum> rowHeights;

    /// Fails on a missing required key or a value of another JSON type, and on cells nested deeper than
    /// any table can hold.
    [[nodiscard]] static Result<TElement> fromJson(const JsonRead::Json& json);
    [[nodiscard]] JsonRead::Json toJson() const;

    /// True when the printed text can change from label to label.
    [[nodiscard]] bool isVolatile() const;

    /// Refreshes fixed-text and serial parts of the first content that has a part list (of every cell for a
    /// table). True when something was refreshed; fails when a serial part cannot be computed.
    [[nodiscard]] Result<bool> updateContentIfVolatile();

    /// Refreshes quote parts of the first content that has a part list (of every cell for a table) from the
    /// page's elements. True when a quoting content was refreshed.
    bool updateContentIfDependOthers(std::vector<TElement>& elements);

    /// Restarts the counters of every part (of every cell for a table), as reading the element does.
    void restartCounters();

    /// Every stored field equal, recursively.
    [[nodiscard]] bool sameStoredFields(const TElement& other) const;

private:
    static Result<TElement> fromJson(const JsonRead::Json& json, int depth);
    Content* firstContentWithParts();
};

} // namespace orv
