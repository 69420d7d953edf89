#pragma once

#include "model/content.h"
#include "model/element_type.h"

#include <vector>

namespace orv {

/// The code type of an imported column; the grid never changes it.
inline constexpr int kExcelCodeType = 99;

/// One imported column: one content per data page; every element of one import has as many contents.
struct ExcelElement
{
    std::vector<Content> contents;
    ElementType elementType = ElementType::Text;
    int codeType = kExcelCodeType;
};

} // namespace orv
