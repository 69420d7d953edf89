#pragma once

#include "sheet/excel_data.h"
#include "sheet/sheet_limits.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace orv::ExcelFileReader {

/// Decodes a spreadsheet file: a path ending in ".csv" (lower case) as UTF-8 comma-separated values into
/// one sheet "Sheet1", any other as an xlsx workbook, first strictly and, when the package is only not what
/// the strict reading takes, leniently; a file beyond `limits`, or a read stopped through `stop`, fails at
/// once. Absent when the file is missing or cannot be decoded; every failure is logged, none is thrown.
[[nodiscard]] std::optional<ExcelData>
readExcelFromFile(const QString& path, std::stop_token stop = {}, const SheetLimits& limits = {});

} // namespace orv::ExcelFileReader
