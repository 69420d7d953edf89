#pragma once

#include "barcode/module_grid.h"

#include <QByteArray>

#include <vector>

namespace orv {

/// PDF417 error-correction level; level L adds 2^(L + 1) check codewords.
enum class Pdf417SecurityLevel
{
    level0,
    level1,
    level2,
    level3,
    level4,
    level5,
    level6,
    level7,
    level8
};

namespace pdf417 {

/// The data codewords of text, numeric and byte compaction, without descriptor, padding or checks.
[[nodiscard]] std::vector<int> highLevelEncode(const QByteArray& data);

/// The 2^(L + 1) check codewords over the given codewords, highest order first.
[[nodiscard]] std::vector<int> errorCorrection(Pdf417SecurityLevel level, const std::vector<int>& codewords);

/// One symbol: columns = 17 × data columns + 69, one grid row per symbol row.
/// Throws BarcodeException "Unable to fit data in barcode" when no size holds the data.
[[nodiscard]] ModuleGrid
encode(const QByteArray& data, double rowHeightFactor, double preferredRatio, Pdf417SecurityLevel level);

} // namespace pdf417

} // namespace orv
