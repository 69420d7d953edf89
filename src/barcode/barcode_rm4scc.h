#pragma once

#include "barcode/barcode_hm.h"

namespace orv {

/// The Royal Mail 4-State Customer Code.
class BarcodeRm4scc : public BarcodeHM
{
public:
    [[nodiscard]] static std::shared_ptr<const BarcodeRm4scc> instance();

    QString name() const override { return QStringLiteral("RM4SCC"); }

    const BarcodeCharSet& charSet() const override;
    std::vector<BarcodeHMBar> convertHM(const QString& data) const override;
};

} // namespace orv
