#pragma once

#include "base/result.h"
#include "sheet/excel_data.h"

#include <QByteArray>

/// Reads the sheets of an xlsx package (Office Open XML spreadsheet) into text cells. Worksheets are read as
/// a stream of rows straight from the compressed entry; nothing holds a whole sheet's XML.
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

/// Bounds that keep a hostile package from exhausting the machine.
struct Limits
{
    qint64 maxEntries = 10000;
    qint64 maxEntryBytes = qint64(512) << 20;
    qint64 maxTotalBytes = qint64(1) << 30;
    /// Inflated over compressed size, checked once an entry has inflated past `ratioFloorBytes`.
    qint64 maxRatio = 250;
    qint64 ratioFloorBytes = qint64(1) << 20;
    /// Rows times columns over all sheets, counting the gaps that the rows are padded with.
    qint64 maxCells = 20'000'000;
};

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

[[nodiscard]] Result<ExcelData> read(const QByteArray& bytes, Pass pass, const Limits& limits = {});

} // namespace orv::XlsxReader
