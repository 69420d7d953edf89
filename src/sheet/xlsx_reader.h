#pragma once

#include "base/result.h"
#include "sheet/excel_data.h"
#include "sheet/sheet_limits.h"

#include <QByteArray>

#include <stop_token>

/// Reads the sheets of an xlsx package (Office Open XML spreadsheet) into text cells. Worksheets are read as
/// a stream of rows straight from the compressed entry; nothing holds a whole sheet's XML, and the cells'
/// texts go into one store per workbook.
///
/// Text form of values: integral numbers without a fraction, other numbers in the shortest form that reads
/// back equal, booleans "TRUE"/"FALSE", dates and times as ISO 8601 ("2024-03-05", "2024-03-05 09:05:30",
/// "09:05:30"), errors as their text ("#DIV/0!"), formulas as their cached value.
namespace orv::XlsxReader {

enum class Pass
{
    /// Transitional packages as spreadsheet programs write them; any inconsistency fails.
    Strict,
    /// Also strict-OOXML namespaces, missing shared strings, styles or relationships, and cells without a
    /// reference; a damaged value reads as none instead of failing.
    Lenient,
};

using Limits = SheetLimits;

inline constexpr int kMaxRows = kMaxSheetRows;
inline constexpr int kMaxColumns = kMaxSheetColumns;

/// Fails with a `SheetError` code: `Format` when the package is not what this pass takes, `Limit` when it
/// goes beyond `limits` or the sheet's bounds, `Cancelled` once `stop` is requested.
[[nodiscard]] Result<ExcelData>
read(const QByteArray& bytes, Pass pass, const Limits& limits = {}, std::stop_token stop = {});

} // namespace orv::XlsxReader
