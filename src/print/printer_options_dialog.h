#pragma once

#include "print/printer_options.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace orv {

/// A printer's own settings over CUPS: media, resolution and the driver's options, saved as the user's
/// defaults for that printer. Accepted only once the defaults were stored. CUPS is asked on a thread of its
/// own: a service that accepts and never answers leaves the dialog usable, saying it is loading, then why.
class PrinterOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterOptionsDialog(const QString& printer, QWidget* parent = nullptr);

    /// Answers the printing channel's "showPrinterProperties" with this dialog, {"code": 0} when the user
    /// confirmed and the defaults were stored, {"code": -1} otherwise; other methods are not implemented.
    /// `parent` gives the window the dialog opens over.
    static void installAsChannelHost(std::function<QWidget*()> parent);

    /// How long the dialog waits for the printing service to read or store the settings.
    static int serviceTimeoutMs;

    [[nodiscard]] bool loaded() const { return m_loaded; }

    /// The printing service has not yet answered the reading or the storing of the settings.
    [[nodiscard]] bool waiting() const { return m_waiting; }

private:
    void load();
    void takeOptions(const Result<QList<PrinterOption>>& options);
    void save();
    void showWaiting();
    void showError(const QString& message);

    QString m_printer;
    QFormLayout* m_form = nullptr;
    QMap<QString, QComboBox*> m_boxes;
    QLabel* m_status = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_loaded = false;
    bool m_waiting = false;
};

} // namespace orv
