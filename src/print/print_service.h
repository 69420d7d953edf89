#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

namespace orv {

/// A printer the system knows.
struct PrinterInfo
{
    /// The queue name that addresses the printer.
    QString name;
    /// What the user sees: the printer's description, or its name when it has none.
    QString displayName;
    bool isDefault = false;
    /// Stopped by its administrator: it takes jobs and holds them until resumed.
    bool paused = false;
};

/// The system's printing service: lists printers and prints PDF documents to them.
class PrintService
{
public:
    /// The code of an error that says the print service itself is not running.
    static constexpr int kNotRunning = -503;

    virtual ~PrintService() = default;

    [[nodiscard]] virtual Result<QList<PrinterInfo>> printers() = 0;

    /// Hands a PDF document to a printer as one job, with the page size of its first page (points) and the
    /// user's defaults for the printer; fails with the service's reason when it is refused.
    [[nodiscard]] virtual Result<int> printPdf(const QString& printer,
                                               const QString& jobName,
                                               const QByteArray& pdf,
                                               const QSizeF& pageSize) = 0;
};

} // namespace orv
