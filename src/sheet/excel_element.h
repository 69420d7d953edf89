#pragma once

#include "model/content.h"
#include "model/element_type.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orv {

/// The code type of an imported column; the grid never changes it.
inline constexpr int kExcelCodeType = 99;

/// A data page of an element bound before, as the template holds it: the id and the text of its one part.
struct BoundPage
{
    qint64 id = 0;
    QString text;
};

/// The sheet row of each page of an element bound before, when its pages are cells of one column of the
/// sheet an import came from; none otherwise. A page given as none has no part and cannot be placed.
using SheetRowFinder =
        std::function<std::optional<std::vector<int>>(const std::vector<std::optional<BoundPage>>&)>;

/// One imported column: one content per data page; every element of one import has as many contents.
struct ExcelElement
{
    std::vector<Content> contents;
    ElementType elementType = ElementType::Text;
    int codeType = kExcelCodeType;
    /// The sheet row (as the import grid counts rows) of each data page.
    std::vector<int> rows{};
    /// Finds the rows of elements bound before in this import's sheet; it answers only while the import
    /// dialog is still open, none afterwards.
    SheetRowFinder findRows{};
};

} // namespace orv
