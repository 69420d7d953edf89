#pragma once

#include "barcode/module_grid.h"

#include <QByteArray>

#include <optional>

namespace orv::test {

enum class SymbolFormat
{
    Aztec,
    DataMatrix,
    PDF417,
    QRCode
};

/// Draws the modules with a quiet zone at a few pixels per module and reads them back with zxing-cpp;
/// the decoded bytes, or nothing when zxing finds no valid symbol.
[[nodiscard]] std::optional<QByteArray>
decodeSymbol(const ModuleGrid& grid, SymbolFormat format, int rowHeight = 0);

} // namespace orv::test
