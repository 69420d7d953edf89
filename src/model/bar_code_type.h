#pragma once

#include "base/json_read.h"

#include <QString>

#include <cstddef>

namespace orv {

/// One entry of a code-type picker.
struct BarCodeType
{
    /// The code kept in the style: `barcodeType` of a barcode, `qrType` of a 2D code.
    int codeType = 0;
    QString codeName;
    /// Icon file name in the program's images folder.
    QString codeImage;

    [[nodiscard]] JsonRead::Json toJson() const;

    friend bool operator==(const BarCodeType& a, const BarCodeType& b) { return a.codeType == b.codeType; }
};

[[nodiscard]] inline std::size_t qHash(const BarCodeType& type, std::size_t seed = 0)
{
    return static_cast<std::size_t>(type.codeType) ^ seed;
}

} // namespace orv
