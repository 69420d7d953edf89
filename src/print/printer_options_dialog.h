#pragma once

#include "print/printer_options.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;

namespace orv {

/// A printer's own settings over CUPS: media, resolution and the driver's options, saved as the user's
/// defaults for that printer. Accepted only once the defaults were stored.
class PrinterOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterOptionsDialog(const QString& printer, QWidget* parent = nullptr);

    /// Answers the printing channel's "showPrinterProperties" with this dialog, {"code": 0} when the user
    /// confirmed and the defaults were stored, {"code": -1} otherwise; other methods are not implemented.
    /// `parent` gives the window the dialog opens over.
    static void installAsChannelHost(std::function<QWidget*()> parent);

    [[nodiscard]] bool loaded() const { return m_loaded; }

private:
    void save();

    QString m_printer;
    QMap<QString, QComboBox*> m_boxes;
    QLabel* m_error = nullptr;
    bool m_loaded = false;
};

} // namespace orv
