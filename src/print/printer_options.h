#pragma once

#include "base/result.h"

#include <QList>
#include <QMap>
#include <QString>

namespace orv {

/// One setting of a printer with the values it takes.
struct PrinterOption
{
    struct Choice
    {
        QString value;
        QString label;
    };

    /// The option's keyword, as CUPS takes it in a job's or the user's options.
    QString name;
    QString label;
    /// The value in force: the user's default, else the printer's.
    QString current;
    QList<Choice> choices;
};

/// The settings of one CUPS printer and the user's defaults for them (lpoptions).
namespace PrinterOptions {

/// Media and resolution as the printer reports them, then the printer's own options (from its driver
/// description), each with the value in force.
[[nodiscard]] Result<QList<PrinterOption>> load(const QString& printer);

/// Stores `values` (option name → value) as the user's defaults for `printer`, keeping its other defaults.
[[nodiscard]] Status saveDefaults(const QString& printer, const QMap<QString, QString>& values);

} // namespace PrinterOptions
} // namespace orv
