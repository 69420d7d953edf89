#pragma once

#include "barcode/module_grid.h"

#include <QByteArray>
#include <QString>

namespace orv {

/// ECC 200 ASCII encodation: digit pairs, single characters and upper shift for Latin-1.
class DataMatrixEncoder
{
public:
    /// Appends the codewords of the text; throws BarcodeException for a code unit above 255.
    void ascii(const QString& text);

    [[nodiscard]] QByteArray toBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

namespace data_matrix {

/// The smallest square ECC 200 symbol holding the codewords; throws BarcodeException when none does.
[[nodiscard]] ModuleGrid encode(const QByteArray& codewords);

} // namespace data_matrix

} // namespace orv
