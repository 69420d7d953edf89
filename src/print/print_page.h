#pragma once

#include "print/print_advanced_setting_monitor.h"
#include "print/print_service.h"
#include "print/print_task.h"
#include "print/section_print_run.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace orv {

class TemplateDbHelper;

/// What the print page needs of the window around it: toasts, the loading overlay and closing. The shell
/// installs its page dialog, toasts and overlay; without one the page shows its own plain versions.
class PrintPageHost
{
public:
    enum class ToastLevel
    {
        Error,
        Info,
        Success
    };

    virtual ~PrintPageHost() = default;
    virtual void showToast(ToastLevel level, const QString& text) = 0;
    virtual void showLoading(const QString& text) = 0;
    virtual void hideLoading() = 0;
    /// Closes the page dialog; `outcome`, when not empty, is then shown over the window the page was opened
    /// from.
    virtual void closePage(const QString& outcome) = 0;
};

/// The print page of one template set: printer, copies, range, advanced settings, printing.
class PrintPage : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        PrintService* printService = nullptr;
        TemplateDbHelper* db = nullptr;
        PrintPageHost* host = nullptr;
    };

    /// `set` is the opener's set: the advanced settings change it until saved or undone on closing.
    PrintPage(std::shared_ptr<TemplateSet> set, Services services, QWidget* parent = nullptr);
    ~PrintPage() override;

    /// The page dialog's close button: stops a running print, undoes unsaved size changes and closes.
    void onClose();

    /// The driver download address of the vendor's desktop configuration: none without a configuration, when
    /// it hides the menu "2-1", or when its address is missing or empty.
    [[nodiscard]] static std::optional<QString> vendorDriverUrl();

    /// How long the page waits for the printing service: the printer listing, and each document handed over.
    struct ServiceTimeouts
    {
        int listMs = 15000;
        int handOverMs = 60000;
    };

    static ServiceTimeouts serviceTimeouts;

    /// Whether printing goes through the system print dialog (kept for the whole program run).
    static bool useSystemPrintDialog;
    /// Whether the advanced settings are open (kept for the whole program run).
    static bool advancedSettingsExpanded;

    [[nodiscard]] const PrintTask& task() const { return m_task; }

    [[nodiscard]] bool printing() const { return m_run != nullptr; }

    /// The printing service has not yet answered the printer listing.
    [[nodiscard]] bool listingPrinters() const { return m_listing; }

    /// Reads and checks copies and range into the job; shows the reason when they are not valid.
    bool paramsValid();

    /// The data pages of the range (from 1) on which a barcode or 2D code is empty or refused, and so left
    /// out of the label.
    [[nodiscard]] std::vector<int> pagesWithoutCode() const;

    /// The labels a run of the job as it stands prints: copies times the data pages of the range.
    [[nodiscard]] int labelsToPrint() const;

signals:
    /// A print run ended; `printed` true when everything printed.
    void printFinished(bool printed);

private:
    void buildUi();
    void refresh();
    void listPrinters();
    void takePrinters(const Result<QList<PrinterInfo>>& listed);
    void selectPrinterAfterListing();
    void onPrint();
    void doSectionPrint(const QString& printer);
    void onRunFinished(const SectionRunOutcome& outcome);
    /// After every label reached the printer's queue: closes with how many went where, or, when the printer
    /// is paused, stays open and says that they wait in its queue.
    void checkPrinterAfterRun(const QString& printer, int labels);
    [[nodiscard]] QString printerName(const QString& printer) const;
    void savePrintCount(qint64 labels);
    void showProgress(int labelsPrinted);
    /// Shows which data pages would print without their code; true when it did, so the print waits.
    bool warnAboutCodes();
    /// Shows how far a failed or stopped run got until the user dismisses it.
    void showOutcome(const SectionRunOutcome& outcome);
    void handleOnClose(const QString& outcome = {});
    void showPrinterProperties();
    void setLabelSize(bool width, int millimetres);
    void saveSettings();
    [[nodiscard]] std::optional<QString> selectedPrinter() const;
    void toast(PrintPageHost::ToastLevel level, const QString& text);

    std::shared_ptr<TemplateSet> m_set;
    Services m_services;
    PrintTask m_task;
    PrintAdvancedSettingMonitor m_monitor;
    QList<PrinterInfo> m_printers;
    std::optional<QString> m_selected;
    std::unique_ptr<SectionPrintRun> m_run;
    /// The service the workers call; it outlives the page while a call is under way.
    std::shared_ptr<PrintService> m_service;
    std::unique_ptr<PrintPageHost> m_ownHost;

    QWidget* m_notice = nullptr;
    QComboBox* m_printerBox = nullptr;
    QLabel* m_noPrinter = nullptr;
    QSpinBox* m_copies = nullptr;
    QWidget* m_range = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QToolButton* m_advancedToggle = nullptr;
    QWidget* m_advanced = nullptr;
    QSpinBox* m_xOffset = nullptr;
    QSpinBox* m_yOffset = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_spacing = nullptr;
    QWidget* m_spacingRow = nullptr;
    QCheckBox* m_systemDialog = nullptr;
    QPushButton* m_driverLink = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_columns = nullptr;
    QLabel* m_thumbnail = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_stop = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QWidget* m_codeWarning = nullptr;
    QLabel* m_codeWarningText = nullptr;
    /// The user saw the warning about missing codes and prints anyway.
    bool m_printAnyway = false;
    QWidget* m_outcome = nullptr;
    QLabel* m_outcomeText = nullptr;
    /// The labels of the run under way, and its printer.
    int m_runLabels = 0;
    QString m_runPrinter;
    /// After a run, the printer's state is being asked.
    bool m_checkingPrinter = false;
    /// Set once the page is closing: a run it stops leaves nothing to show.
    bool m_closing = false;
    std::optional<QString> m_driverUrl;
    bool m_listing = false;
    quint64 m_listings = 0;
    /// What the page says in place of the printers when the last listing failed; empty when it did not.
    QString m_listError;
};

/// Opens the print page of `set` in a page dialog the size of `window` (deleted when closed). Closing the
/// dialog (its close button, Escape) goes through `PrintPage::onClose`, so unsaved size changes are undone.
QDialog* showPrintPage(std::shared_ptr<TemplateSet> set, QWidget* window, PrintPage::Services services = {});

} // namespace orv
