#pragma once

#include <QtGlobal>

namespace orv {

/// Bounds that keep a hostile spreadsheet from exhausting the machine; the xlsx and csv readers both keep
/// them.
struct SheetLimits
{
    /// The file as it lies on disk.
    qint64 maxFileBytes = qint64(512) << 20;
    qint64 maxEntries = 10000;
    qint64 maxEntryBytes = qint64(512) << 20;
    qint64 maxTotalBytes = qint64(1) << 30;
    /// Inflated over compressed size, checked once an entry has inflated past `ratioFloorBytes`.
    qint64 maxRatio = 250;
    qint64 ratioFloorBytes = qint64(1) << 20;
    /// Rows that hold cells times the sheet's columns, over all sheets: what the grid can show.
    qint64 maxCells = 20'000'000;
    qint64 maxSheets = 1000;
};

/// The rows and columns a sheet may have (row 1048576, column XFD).
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

/// Why a reader failed (`Error::code`).
enum class SheetError
{
    /// The file is not what its reader takes: a more lenient reading may still succeed.
    Format = 1,
    /// The file goes beyond a bound; reading it again in any way would too.
    Limit = 2,
    /// The caller stopped the read.
    Cancelled = 3,
};

} // namespace orv
