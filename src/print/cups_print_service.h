#pragma once

#include "print/print_service.h"

namespace orv {

/// The printing service of CUPS: the server named by the user's CUPS settings (CUPS_SERVER, client.conf).
class CupsPrintService : public PrintService
{
public:
    [[nodiscard]] Result<QList<PrinterInfo>> printers() override;
    [[nodiscard]] Result<int> printPdf(const QString& printer,
                                       const QString& jobName,
                                       const QByteArray& pdf,
                                       const QSizeF& pageSize) override;
};

/// Drops the queue kept from the last job, so that the next job reads the queue's settings anew.
void forgetCupsDestinations();

/// The error of a queue CUPS did not find: "printer … not found", or that the print service is not
/// reachable when its daemon does not answer.
[[nodiscard]] Error missingPrinterError(const QString& printer);

} // namespace orv
