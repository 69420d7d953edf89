#pragma once

#include "base/result.h"
#include "sheet/excel_data.h"
#include "sheet/sheet_limits.h"

#include <QByteArray>

#include <stop_token>

/// Comma-separated values as RFC 4180 writes them, read leniently about line ends.
namespace orv::CsvReader {

/// Decodes UTF-8 bytes (a leading byte-order mark is dropped) into one sheet "Sheet1" whose rows are the
/// records and whose cells are the fields, never none. Fields may be quoted, a doubled quote inside quotes
/// stands for one, and records end at CR LF, LF or a lone CR; a line end after the last record adds no
/// record. The empty text is one record with one empty field. Fails with a `SheetError` code: `Format` on
/// invalid UTF-8 and on a quoted field that never ends, `Limit` beyond `limits` or a sheet's rows and
/// columns, `Cancelled` once `stop` is requested.
[[nodiscard]] Result<ExcelSheet>
read(const QByteArray& bytes, const SheetLimits& limits = {}, std::stop_token stop = {});

} // namespace orv::CsvReader
