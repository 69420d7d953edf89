#pragma once

#include "barcode/barcode_1d.h"

namespace orv {

enum class BarcodeCodabarStartStop
{
    A,
    B,
    C,
    D
};

/// Codabar framed by its start and stop letters; the caption is the data alone.
class BarcodeCodabar : public Barcode1D
{
public:
    BarcodeCodabar(BarcodeCodabarStartStop startCharacter, BarcodeCodabarStartStop stopCharacter);

    QString name() const override { return QStringLiteral("CODABAR"); }

    const BarcodeCharSet& charSet() const override;
    BarcodeModules convert(const QString& data) const override;

private:
    BarcodeCodabarStartStop m_start;
    BarcodeCodabarStartStop m_stop;
};

} // namespace orv
