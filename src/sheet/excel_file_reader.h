#pragma once

#include "sheet/excel_data.h"

#include <QString>

#include <optional>

namespace orv::ExcelFileReader {

/// Decodes a spreadsheet file: a path ending in ".csv" (lower case) as UTF-8 comma-separated values into
/// one sheet "Sheet1", any other as an xlsx workbook, first strictly and then leniently. Absent when the
/// file is missing or cannot be decoded; every failure is logged, none is thrown.
[[nodiscard]] std::optional<ExcelData> readExcelFromFile(const QString& path);

} // namespace orv::ExcelFileReader
