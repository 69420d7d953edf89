#pragma once

#include "barcode/barcode_char_set.h"

namespace orv {

/// The character set of the matrix symbologies, which take any byte.
[[nodiscard]] inline const BarcodeCharSet& everyByte()
{
    static constexpr BarcodeCharSet kSet = BarcodeCharSet::range(0, 255);
    return kSet;
}

} // namespace orv
