#pragma once

#include "barcode/module_grid.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace orv::aztec {

/// The data as the bit string of the cheapest mode, shift and binary-shift sequence, one bit per entry.
[[nodiscard]] std::vector<std::uint8_t> highLevelEncode(const QByteArray& data);

/// Words of w bits where no word is all 0 or all 1 bits; the input is padded with 1 bits.
[[nodiscard]] std::vector<std::uint8_t> stuffBits(const std::vector<std::uint8_t>& bits, int wordSize);

/// The smallest compact or full-range symbol holding the data with at least 33 % check words.
/// Throws BarcodeException when no size holds the data.
[[nodiscard]] ModuleGrid encode(const QByteArray& data);

} // namespace orv::aztec
