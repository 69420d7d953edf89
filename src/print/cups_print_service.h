#pragma once

#include "print/print_service.h"

namespace orv {

/// The printing service of CUPS: the server named by the user's CUPS settings (CUPS_SERVER, client.conf).
class CupsPrintService : public PrintService
{
public:
    [[nodiscard]] Result<QList<PrinterInfo>> printers() override;
    [[nodiscard]] Result<int>
    printPdf(const QString& printer, const QString& jobName, const QByteArray& pdf) override;
};

} // namespace orv
