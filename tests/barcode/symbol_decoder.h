#pragma once

#include "barcode/barcode_2d_matrix.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace orv::test {

enum class SymbolFormat
{
    Aztec,
    DataMatrix,
    PDF417,
    QRCode
};

/// Draws the modules with a quiet zone at a few pixels per module (rows `rowHeight` pixels high) and reads
/// them back with zxing-cpp; the decoded bytes, or nothing when zxing finds no valid symbol.
[[nodiscard]] std::optional<QByteArray>
decodeSymbol(const Barcode2DMatrix& matrix, SymbolFormat format, int rowHeight = 0);

/// A QR symbol's bytes and the error-correction level zxing-cpp read from it ("L", "M", "Q" or "H").
[[nodiscard]] std::optional<std::pair<QByteArray, std::string>>
decodeSymbolWithLevel(const Barcode2DMatrix& matrix);

/// `n` pseudo-random bytes, the same for the same seed.
[[nodiscard]] QByteArray randomBytes(int n, unsigned seed);

/// The message of the BarcodeException that `action` throws, or nothing when it throws none.
[[nodiscard]] std::optional<QString> barcodeExceptionMessage(const std::function<void()>& action);

} // namespace orv::test
