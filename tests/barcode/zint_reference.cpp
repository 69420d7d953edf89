/*
 * Encodes data with the zint library and returns its modules as rows of "1" and "0", a reference
 * to compare other encoders with.
 */
#include "zint_reference.h"

#include <zint.h>

namespace orv::test {

ZintSymbol zintEncode(int symbology, const std::string& data, int option2)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->option_2 = option2;
    symbol->show_hrt = 0;
    ZintSymbol out;
    out.error = ZBarcode_Encode(
            symbol, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.errorText = symbol->errtxt;
    // Codes below ZINT_ERROR are success or warnings, which still leave a symbol to read.
    if (out.error < ZINT_ERROR) {
        for (int r = 0; r < symbol->rows; ++r) {
            std::string row;
            for (int c = 0; c < symbol->width; ++c)
                row += (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1 ? '1' : '0';
            out.rows.push_back(row);
        }
    }
    // Frees the symbol, so the error text and rows must be copied out before.
    ZBarcode_Delete(symbol);
    return out;
}

} // namespace orv::test
