#pragma once

#include <string>
#include <vector>

namespace orv::test {

struct ZintSymbol
{
    int error = 0;
    std::string errorText;
    /// Each row as "1" dark and "0" light modules.
    std::vector<std::string> rows;
};

/// Encodes `data` with zint's symbology `symbology` (a BARCODE_ constant) and options.
[[nodiscard]] ZintSymbol zintEncode(int symbology, const std::string& data, int option2 = 0);

} // namespace orv::test
