/*
 * Builds the print page and takes a label set from the user's choices to the print queue. The
 * controls write into one job, and refresh() writes it back into them with signals blocked.
 * Printing checks copies and range, then the codes, and starts a run on a copy of the set; the
 * run's end arrives queued and leads to counting the labels, then to a check for a paused queue or
 * to an outcome panel. Printer listings run in the background with a time limit. Closing stops a
 * run and undoes unsaved size changes.
 */
#include "print/print_page.h"

#include "base/async.h"
#include "base/event_bus.h"
#include "base/log.h"
#include "model/el_data.h"
#include "model/element_type.h"
#include "print/cups_print_service.h"
#include "print/pdf_document.h"
#include "print/print_events.h"
#include "print/print_statistic.h"
#include "print/print_worker.h"
#include "print/printer_channel.h"
#include "print/section_hand_over.h"
#include "render/el_widget.h"
#include "shell/application.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"
#include "store/template_db_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>
#include <map>

namespace orv {
namespace {

// The spin boxes and setLabelSize share these bounds; at eight units per millimetre they allow
// stored sizes from 8 to 2400.
constexpr int kMinLabelMm = 1;
constexpr int kMaxLabelMm = 300;
constexpr int kMaxCopies = 1000000;

// The outcome panel: red for a run that did not end well, amber for labels held by a paused printer.
constexpr const char* kFailureStyle =
        "QFrame#printOutcome { background: #FDECEA; border: 1px solid #F5C2C0; border-radius: 4px; }";
constexpr const char* kNoticeStyle =
        "QFrame#printOutcome { background: #FFF8E1; border: 1px solid #FFE082; border-radius: 4px; }";

// The window's toasts and the page's own overlay, for when no shell host is given.
class PlainHost : public PrintPageHost
{
public:
    // The overlay is a child of the page but in none of its layouts, so the page deletes it and
    // showLoading has to size it by hand.
    explicit PlainHost(QWidget* page)
        : m_page(page)
    {
        m_loading = new QLabel(page);
        m_loading->setObjectName(QStringLiteral("loading"));
        m_loading->setAlignment(Qt::AlignCenter);
        m_loading->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 96); color: white;"));
        m_loading->hide();
    }

    void showToast(ToastLevel level, const QString& text) override { toast(m_page, text, toastLevel(level)); }

    // The geometry is taken anew on each call because the page may have been resized since.
    // raise() puts the label above the controls, which could otherwise cover it.
    void showLoading(const QString& text) override
    {
        m_loading->setText(text);
        m_loading->setGeometry(m_page->rect());
        m_loading->show();
        m_loading->raise();
    }

    void hideLoading() override { m_loading->hide(); }

    // Closing can take the page's window down, so the opener is looked up before it and the
    // outcome is shown there. A page that is its own window closes itself and leaves the opener
    // null.
    void closePage(const QString& outcome) override
    {
        QWidget* window = m_page->window();
        // The window the page dialog was opened over; the main window when there is none.
        QWidget* opener =
                window != m_page && window->parentWidget() != nullptr ? window->parentWidget() : nullptr;
        if (window != m_page)
            window->close();
        else
            m_page->close();
        toast(opener, outcome, kToastSuccess);
    }

private:
    static int toastLevel(ToastLevel level)
    {
        switch (level) {
        case ToastLevel::Error:
            return kToastError;
        case ToastLevel::Success:
            return kToastSuccess;
        case ToastLevel::Info:
            break;
        }
        return kToastInfo;
    }

    QWidget* m_page;
    QLabel* m_loading;
};

// The page dialog: its close goes through the page, which undoes unsaved changes and then closes it.
class PrintPageDialog : public QDialog
{
public:
    using QDialog::QDialog;

    // Null until showPrintPage has built the page; a dialog rejected before that closes directly.
    PrintPage* page = nullptr;

    // Esc and the window's close button both end here. The first call hands over to the page,
    // whose host may close this window and so call reject again; m_closing sends that second call
    // straight to QDialog instead of back into the page.
    void reject() override
    {
        if (page != nullptr && !m_closing) {
            m_closing = true;
            page->onClose();
        }
        QDialog::reject();
    }

private:
    bool m_closing = false;
};

// The value is set before the caller connects valueChanged, so building a box changes nothing in
// the job, even where the range clamps the value. Without keyboard tracking, typing 150 is
// reported once at the end, not as 1, 15 and 150, each of which would resize the label.
QSpinBox* spinBox(const char* name, int minimum, int maximum, int value)
{
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

PrintPage::ServiceTimeouts PrintPage::serviceTimeouts;
// Static, so the choice outlives one page: the next page opened in this process starts with the
// same dialog choice and the same open or closed advanced section.
bool PrintPage::useSystemPrintDialog = false;
bool PrintPage::advancedSettingsExpanded = false;

PrintPage::PrintPage(std::shared_ptr<TemplateSet> set, Services services, QWidget* parent)
    : QWidget(parent)
    , m_set(std::move(set))
    , m_services(services)
    , m_task(m_set)
    , m_monitor(m_set)
{
    setObjectName(QStringLiteral("printPage"));
    // Without a service from the opener the page makes one and owns it. Background calls copy
    // m_service: for the page's own service that copy keeps it alive after the page is gone, while
    // the opener's must outlive those calls, since its deleter does nothing.
    if (m_services.printService == nullptr) {
        m_service = std::make_shared<CupsPrintService>();
        m_services.printService = m_service.get();
    } else {
        // The opener owns its service and keeps it.
        m_service = std::shared_ptr<PrintService>(m_services.printService, [](PrintService*) {});
    }
    if (m_services.db == nullptr)
        m_services.db = &TemplateDbHelper::getInstance();
    buildUi();
    if (m_services.host == nullptr) {
        m_ownHost = std::make_unique<PlainHost>(this);
        m_services.host = m_ownHost.get();
    }
    // The printers arrive later; refresh() fills the controls now and shows the loading text while
    // there is no printer to offer.
    listPrinters();
    refresh();
}

PrintPage::~PrintPage()
{
    // The child controls go after this class's part of the page; what they emit then must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    if (m_run != nullptr)
        m_run->stopNow();
    // selectPrinterAfterListing reads this value back when a later page opens.
    SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), selectedPrinter());
}

void PrintPage::buildUi()
{
    auto* root = new QVBoxLayout(this);

    m_notice = new QWidget;
    m_notice->setObjectName(QStringLiteral("settingsNotice"));
    auto* noticeRow = new QHBoxLayout(m_notice);
    noticeRow->addWidget(new QLabel(orv::tr("labelSizeChangeInfo")), 1);
    auto* save = new QPushButton(orv::tr("save"));
    save->setObjectName(QStringLiteral("saveSettings"));
    connect(save, &QPushButton::clicked, this, &PrintPage::saveSettings);
    noticeRow->addWidget(save);
    root->addWidget(m_notice);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* left = new QWidget;
    // The layout is on the widget before setWidget is called: QScrollArea does not show a widget
    // whose layout is added afterwards.
    auto* form = new QVBoxLayout(left);
    scroll->setWidget(left);
    columns->addWidget(scroll, 1);

    // Printer.
    auto* printerTitle = new QHBoxLayout;
    printerTitle->addWidget(new QLabel(orv::tr("printer")));
    auto* refreshButton = new QToolButton;
    refreshButton->setObjectName(QStringLiteral("refreshPrinters"));
    refreshButton->setText(QStringLiteral("⟳"));
    // The overlay stays for a fixed second whatever the listing does. The list itself changes when
    // the answer reaches takePrinters; until then the earlier printers stay in the box.
    connect(refreshButton, &QToolButton::clicked, this, [this] {
        m_services.host->showLoading(orv::tr("reloadPrinters"));
        listPrinters();
        refresh();
        QTimer::singleShot(1000, this, [this] { m_services.host->hideLoading(); });
    });
    printerTitle->addWidget(refreshButton);
    printerTitle->addStretch(1);
    form->addLayout(printerTitle);
    auto* printerRow = new QHBoxLayout;
    m_printerBox = new QComboBox;
    m_printerBox->setObjectName(QStringLiteral("printerBox"));
    m_printerBox->setFixedWidth(280);
    // activated comes only from the user's own choice, not from refresh() refilling the box.
    // refresh() adds the items in the order of m_printers, so one index fits both.
    connect(m_printerBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_printers.size())
            m_selected = m_printers[index].name;
        refresh();
    });
    m_noPrinter = new QLabel(orv::tr("noPrinter"));
    m_noPrinter->setObjectName(QStringLiteral("noPrinter"));
    auto* settings = new QPushButton(orv::tr("mineInfoSet"));
    settings->setObjectName(QStringLiteral("printerSettings"));
    connect(settings, &QPushButton::clicked, this, &PrintPage::showPrinterProperties);
    printerRow->addWidget(m_printerBox);
    printerRow->addWidget(m_noPrinter);
    printerRow->addWidget(settings);
    printerRow->addStretch(1);
    form->addLayout(printerRow);

    // Copies.
    form->addWidget(new QLabel(orv::tr("printNum")));
    m_copies = spinBox("copies", 1, kMaxCopies, m_task.copies);
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int value) { m_task.copies = value; });
    form->addWidget(m_copies);

    // Range.
    m_range = new QWidget;
    auto* rangeLayout = new QVBoxLayout(m_range);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeLayout->addWidget(
            new QLabel(orv::tr("printScope") + QStringLiteral("  [1 - %1]").arg(m_task.pageCount)));
    auto* rangeRow = new QHBoxLayout;
    m_from = new QLineEdit(QStringLiteral("1"));
    m_from->setObjectName(QStringLiteral("rangeFrom"));
    // Every data page unless the user narrows it.
    m_to = new QLineEdit(QString::number(std::max(1, m_task.pageCount)));
    m_to->setObjectName(QStringLiteral("rangeTo"));
    for (QLineEdit* field : {m_from, m_to}) {
        field->setAlignment(Qt::AlignCenter);
        // Only a hint to on-screen keyboards: letters can still be typed, which is why paramsValid
        // checks the text.
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        rangeRow->addWidget(field);
    }
    connect(m_from, &QLineEdit::returnPressed, m_to, [this] {
        m_to->setFocus();
        m_to->selectAll();
    });
    rangeLayout->addLayout(rangeRow);
    // With one data page the row is hidden, but its fields still hold 1 and 1, which paramsValid
    // accepts.
    m_range->setVisible(m_task.pageCount > 1);
    form->addWidget(m_range);

    // Advanced settings.
    m_advancedToggle = new QToolButton;
    m_advancedToggle->setObjectName(QStringLiteral("advancedToggle"));
    m_advancedToggle->setText(orv::tr("titlePrintAdvancedSet"));
    m_advancedToggle->setCheckable(true);
    m_advancedToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_advancedToggle, &QToolButton::toggled, this, [this](bool open) {
        advancedSettingsExpanded = open;
        refresh();
    });
    form->addWidget(m_advancedToggle);
    m_advanced = new QWidget;
    auto* advanced = new QVBoxLayout(m_advanced);
    advanced->setContentsMargins(12, 0, 0, 0);
    // Returns the whole row, label included, so it can be hidden as one; refresh() does that with
    // the spacing row when there is a single column.
    const auto addRow = [advanced](const char* key, QWidget* control) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(orv::tr(key)), 1);
        layout->addWidget(control);
        advanced->addWidget(row);
        return row;
    };
    m_xOffset = spinBox("xOffset", -10, 10, m_task.xOffset / 8);
    // Offsets are stored eight to the millimetre: -3 in the box becomes -24 in the job, and
    // refresh() divides by 8 to show -3 again.
    connect(m_xOffset, &QSpinBox::valueChanged, this, [this](int mm) { m_task.xOffset = mm * 8; });
    addRow("xOffset", m_xOffset);
    m_yOffset = spinBox("yOffset", -10, 10, m_task.yOffset / 8);
    connect(m_yOffset, &QSpinBox::valueChanged, this, [this](int mm) { m_task.yOffset = mm * 8; });
    addRow("yOffset", m_yOffset);
    m_width = spinBox("labelWidth", kMinLabelMm, kMaxLabelMm, m_set->getWidthInMM());
    connect(m_width, &QSpinBox::valueChanged, this, [this](int mm) { setLabelSize(true, mm); });
    addRow("labelWidth", m_width);
    m_height = spinBox("labelHeight", kMinLabelMm, kMaxLabelMm, m_set->getHeightInMM());
    connect(m_height, &QSpinBox::valueChanged, this, [this](int mm) { setLabelSize(false, mm); });
    addRow("labelHeight", m_height);
    m_spacing = spinBox("columnSpacing", 0, 10, m_task.colMargin / 8);
    // Spacing goes into the job, which refresh() reads back, and into the page, which carries it
    // with the set; 3 mm becomes 24 in both. With either left out, the box and the page would
    // disagree.
    connect(m_spacing, &QSpinBox::valueChanged, this, [this](int mm) {
        m_task.colMargin = mm * 8;
        m_task.page().colMargin = mm * 8;
        refresh();
    });
    m_spacingRow = addRow("columnSpacing", m_spacing);
    m_systemDialog = new QCheckBox(orv::tr("printUseSystemUI"));
    m_systemDialog->setObjectName(QStringLiteral("printUseSystemUI"));
    connect(m_systemDialog, &QCheckBox::toggled, this, [this](bool on) {
        useSystemPrintDialog = on;
        refresh();
    });
    advanced->addWidget(m_systemDialog);
#ifndef Q_OS_MACOS
    // Copies, range and the driver's settings chosen in the system dialog would not reach the labels'
    // jobs here: the page's own controls and "Printer settings" do that.
    m_systemDialog->hide();
#endif
    form->addWidget(m_advanced);

    auto* print = new QPushButton(orv::tr("print"));
    print->setObjectName(QStringLiteral("print"));
    connect(print, &QPushButton::clicked, this, &PrintPage::onPrint);
    form->addWidget(print);
    m_print = print;

    // While a run is under way: how far it got, and a stop.
    m_progress = new QWidget;
    m_progress->setObjectName(QStringLiteral("printProgress"));
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("printProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressText = new QLabel;
    m_progressText->setObjectName(QStringLiteral("printProgressText"));
    m_stop = new QPushButton(orv::tr("printStop"));
    m_stop->setObjectName(QStringLiteral("printStop"));
    // The end itself comes through onRunFinished, which hides this row. Disabling the button makes
    // one press one request; doSectionPrint enables it again for the next run.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_run == nullptr)
            return;
        // The run ends once the section with the printer is answered.
        m_stop->setEnabled(false);
        m_run->stop();
    });
    progress->addWidget(m_progressBar, 1);
    progress->addWidget(m_progressText);
    progress->addWidget(m_stop);
    m_progress->hide();
    form->addWidget(m_progress);

    // Before a run: the data pages whose code would be left out.
    m_codeWarning = new QFrame;
    m_codeWarning->setObjectName(QStringLiteral("printCodeWarning"));
    m_codeWarning->setStyleSheet(QStringLiteral("QFrame#printCodeWarning { background: #FFF8E1; border: 1px "
                                                "solid #FFE082; border-radius: 4px; }"));
    auto* warning = new QVBoxLayout(m_codeWarning);
    m_codeWarningText = new QLabel;
    m_codeWarningText->setObjectName(QStringLiteral("printCodeWarningText"));
    m_codeWarningText->setWordWrap(true);
    warning->addWidget(m_codeWarningText);
    auto* warningButtons = new QHBoxLayout;
    warningButtons->addStretch(1);
    auto* keep = new QPushButton(orv::tr("cancel"));
    keep->setObjectName(QStringLiteral("printCodeWarningCancel"));
    connect(keep, &QPushButton::clicked, m_codeWarning, &QWidget::hide);
    auto* anyway = new QPushButton(orv::tr("printAnyway"));
    anyway->setObjectName(QStringLiteral("printAnyway"));
    // The flag holds for this one call: warnAboutCodes lets the job pass, while the next press of
    // Print checks the codes again. Copies and range are still checked, since onPrint goes through
    // paramsValid either way.
    connect(anyway, &QPushButton::clicked, this, [this] {
        m_codeWarning->hide();
        m_printAnyway = true;
        onPrint();
        m_printAnyway = false;
    });
    warningButtons->addWidget(keep);
    warningButtons->addWidget(anyway);
    warning->addLayout(warningButtons);
    m_codeWarning->hide();
    form->addWidget(m_codeWarning);

    // A failed or stopped run says what printed and what is left until dismissed.
    m_outcome = new QFrame;
    m_outcome->setObjectName(QStringLiteral("printOutcome"));
    // Red to begin with. checkPrinterAfterRun turns the panel amber for a paused printer and
    // showOutcome turns it red again, so both set the style each time before showing it.
    m_outcome->setStyleSheet(QString::fromLatin1(kFailureStyle));
    auto* outcome = new QHBoxLayout(m_outcome);
    m_outcomeText = new QLabel;
    m_outcomeText->setObjectName(QStringLiteral("printOutcomeText"));
    m_outcomeText->setWordWrap(true);
    m_outcomeText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* dismiss = new QPushButton(orv::tr("printDismiss"));
    dismiss->setObjectName(QStringLiteral("printOutcomeDismiss"));
    connect(dismiss, &QPushButton::clicked, m_outcome, &QWidget::hide);
    outcome->addWidget(m_outcomeText, 1);
    outcome->addWidget(dismiss);
    m_outcome->hide();
    form->addWidget(m_outcome);

    m_driverLink = new QPushButton(orv::tr("driveZOVA"));
    m_driverLink->setObjectName(QStringLiteral("driverLink"));
    m_driverLink->setFlat(true);
    // m_driverUrl is renewed by each refresh(), which also hides this button when there is no
    // address.
    connect(m_driverLink, &QPushButton::clicked, this, [this] {
        if (m_driverUrl && !QDesktopServices::openUrl(QUrl(*m_driverUrl)))
            jLog(QStringLiteral("the driver address could not be opened: ") + *m_driverUrl);
    });
    form->addWidget(m_driverLink);
    form->addStretch(1);

    // Right column: what is printed.
    auto* right = new QVBoxLayout;
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("templateName"));
    m_name->setMaximumWidth(141);
    m_size = new QLabel;
    m_size->setObjectName(QStringLiteral("templateSize"));
    m_columns = new QLabel;
    m_columns->setObjectName(QStringLiteral("columnNum"));
    auto* info = new QHBoxLayout;
    info->addWidget(m_name);
    info->addWidget(m_size);
    info->addWidget(m_columns);
    right->addLayout(info);
    m_thumbnail = new QLabel;
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_thumbnail->setMinimumSize(240, 180);
    m_thumbnail->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
    // A set without a picture, a file that is not found or one Qt cannot read leaves the grey box
    // empty. A picture of 600 x 300 is scaled by 0.4 to 240 x 120, keeping its proportions.
    if (m_set->thumbnail) {
        if (const auto path = FileUtils::getFile(*m_set->thumbnail)) {
            const QPixmap picture(*path);
            if (!picture.isNull())
                m_thumbnail->setPixmap(
                        picture.scaled(240, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    right->addWidget(m_thumbnail, 1);
    columns->addLayout(right, 1);
}

// Rewrites what the page shows from the job, the set, the printer list and the static choices. The
// boxes are set with their signals blocked: a spacing of 20 shows as 20 / 8 = 2, and an unblocked
// setValue(2) could write 16 back into the job and call refresh() again.
void PrintPage::refresh()
{
    m_notice->setVisible(m_monitor.checkSettingsChanges());
    {
        const QSignalBlocker blocker(m_printerBox);
        m_printerBox->clear();
        // 0 picks the first printer when the selected one is not in the list; an empty list needs
        // -1, meaning no current item.
        int current = 0;
        for (int i = 0; i < m_printers.size(); ++i) {
            m_printerBox->addItem(m_printers[i].displayName, m_printers[i].name);
            if (m_selected == m_printers[i].name)
                current = i;
        }
        m_printerBox->setCurrentIndex(m_printers.isEmpty() ? -1 : current);
    }
    m_printerBox->setVisible(!m_printers.isEmpty() && !useSystemPrintDialog);
    m_noPrinter->setVisible(m_printers.isEmpty() && !useSystemPrintDialog);
    // While a listing is under way its text wins over an error left by the one before, which is
    // cleared only when the new answer arrives.
    if (m_listing)
        m_noPrinter->setText(orv::tr("msgNet"));
    else if (!m_listError.isEmpty())
        m_noPrinter->setText(m_listError);
    else
        m_noPrinter->setText(orv::tr("noPrinter"));
    {
        const QSignalBlocker blocker(m_advancedToggle);
        m_advancedToggle->setChecked(advancedSettingsExpanded);
        m_advancedToggle->setArrowType(advancedSettingsExpanded ? Qt::DownArrow : Qt::RightArrow);
    }
    m_advanced->setVisible(advancedSettingsExpanded);
    for (QSpinBox* box : {m_xOffset, m_yOffset, m_width, m_height, m_spacing}) {
        const QSignalBlocker blocker(box);
        if (box == m_xOffset)
            box->setValue(m_task.xOffset / 8);
        else if (box == m_yOffset)
            box->setValue(m_task.yOffset / 8);
        else if (box == m_width)
            box->setValue(m_task.tempSet->getWidthInMM());
        else if (box == m_height)
            box->setValue(m_task.tempSet->getHeightInMM());
        else
            box->setValue(m_task.colMargin / 8);
    }
    m_spacingRow->setVisible(m_task.colNum > 1);
    {
        const QSignalBlocker blocker(m_systemDialog);
        m_systemDialog->setChecked(useSystemPrintDialog);
    }
    m_driverUrl = vendorDriverUrl();
    m_driverLink->setVisible(m_driverUrl.has_value());
    m_name->setText(orv::tr("templateName") + QStringLiteral(": ")
                    + m_name->fontMetrics().elidedText(m_set->name, Qt::ElideRight, 100));
    m_size->setText(orv::tr("templateSize")
                    + QStringLiteral(": %1mmx%2mm")
                              .arg(m_task.tempSet->getWidthInMM())
                              .arg(m_task.tempSet->getHeightInMM()));
    m_columns->setText(orv::tr("columnNum") + QStringLiteral(": %1").arg(m_task.page().colNum));
}

void PrintPage::listPrinters()
{
    // CUPS may accept a connection and never answer: the page stays usable and says it is loading.
    const quint64 listing = ++m_listings;
    m_listing = true;
    // The background call gets its own copy of the handle and touches nothing of the page, which
    // may be gone before printers() returns. The continuation is tied to the page and does not run
    // without it.
    std::shared_ptr<PrintService> service = m_service;
    const int timeout = serviceTimeouts.listMs;
    runWithTimeout<Result<QList<PrinterInfo>>>(
            [service] { return service->printers(); },
            timeout,
            Error{-1, QStringLiteral("the print service did not answer within %1 s").arg(timeout / 1000.0)})
            .then(this, Async::reported([this, listing](const Result<QList<PrinterInfo>>& listed) {
                      // Only the answer to the newest listing counts. After two quick presses the
                      // first answer carries a number one below m_listings and is dropped, and
                      // m_listing stays true until the second arrives.
                      if (listing != m_listings)
                          return;
                      m_listing = false;
                      takePrinters(listed);
                      refresh();
                  }));
}

// A failed listing is treated as an empty one, so the selected printer is dropped as well and
// stays unset until a later listing brings at least one printer.
void PrintPage::takePrinters(const Result<QList<PrinterInfo>>& listed)
{
    m_printers = listed.ok() ? *listed : QList<PrinterInfo>{};
    m_listError.clear();
    if (!listed.ok()) {
        jLog(listed.error().message);
        // A service that is not running gets a text of its own; other failures show their message
        // in brackets after the general one.
        m_listError = listed.error().code == PrintService::kNotRunning
                              ? orv::tr("printServiceDown")
                              : orv::tr("noPrinter") + QStringLiteral(" (") + listed.error().message
                                        + QLatin1Char(')');
    }
    // A selection survives a reload only while its name is still listed. Afterwards m_selected
    // either names a printer of the current list or is empty.
    if (m_selected) {
        const bool present = std::any_of(m_printers.begin(), m_printers.end(), [this](const PrinterInfo& p) {
            return p.name == *m_selected;
        });
        if (!present) {
            jLog("之前选中的打印机已被移除");
            m_selected.reset();
        }
    }
    if (!m_selected)
        selectPrinterAfterListing();
}

void PrintPage::selectPrinterAfterListing()
{
    // The printer stored when a page was last destroyed wins if it is listed, otherwise the first
    // one in the list is taken. With no printers the selection stays empty.
    const std::optional<QString> last = SpUtils::getValue(QString::fromLatin1(SpUtils::kLastPrinter));
    for (const PrinterInfo& printer : m_printers) {
        if (last && printer.name == *last) {
            m_selected = printer.name;
            return;
        }
    }
    if (!m_printers.isEmpty())
        m_selected = m_printers.front().name;
}

std::optional<QString> PrintPage::selectedPrinter() const
{
    return m_selected;
}

// Absent unless the configuration is an object with a non-empty string under driverUrl and the
// hidden menus do not contain 2-1. The type is tested before get, which throws for a value that is
// not a string.
std::optional<QString> PrintPage::vendorDriverUrl()
{
    const auto& config = Application::state().pConfig;
    if (!config || !config->is_object() || Application::hideMenus().contains(QStringLiteral("2-1")))
        return std::nullopt;
    const auto it = config->find("driverUrl");
    if (it == config->end() || !it->is_string() || it->get<std::string>().empty())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

void PrintPage::toast(PrintPageHost::ToastLevel level, const QString& text)
{
    m_services.host->showToast(level, text);
}

// Reads the fields' text rather than the last reported values, since a number still being typed
// has not been reported yet. Success also writes the range into the job, so pagesWithoutCode and
// labelsToPrint rely on this call coming first. With 12 data pages, 3 to 12 passes, while 0 to 5,
// 8 to 4 and 3 to 13 are refused and leave the earlier range in place.
bool PrintPage::paramsValid()
{
    bool ok = false;
    const int copies = m_copies->text().toInt(&ok);
    // Text that is not a number becomes 0 and is refused by the next test.
    m_task.copies = ok ? copies : 0;
    if (m_task.copies <= 0) {
        toast(PrintPageHost::ToastLevel::Info, orv::tr("printCountToast"));
        return false;
    }
    bool fromOk = false;
    bool toOk = false;
    const int from = m_from->text().trimmed().toInt(&fromOk);
    const int to = m_to->text().trimmed().toInt(&toOk);
    if (fromOk && toOk && from >= 1 && to <= m_task.pageCount && from <= to) {
        m_task.from = from;
        m_task.to = to;
        return true;
    }
    toast(PrintPageHost::ToastLevel::Error,
          orv::tr("toastPrintScope") + QStringLiteral("1~%1").arg(m_task.pageCount));
    return false;
}

// Changes the set and its page together, since both carry a size: 40 mm becomes 320 in each.
// Before a run the job works on the opener's set, so the monitor sees the change and refresh()
// brings up the save notice when the size differs from the remembered one.
void PrintPage::setLabelSize(bool width, int millimetres)
{
    if (millimetres < kMinLabelMm || millimetres > kMaxLabelMm) {
        toast(PrintPageHost::ToastLevel::Info,
              orv::tr(width ? "toastTemplateWidth" : "toastTemplateHeight")
                      + QStringLiteral("%1~%2").arg(kMinLabelMm).arg(kMaxLabelMm));
        // Nothing was stored, so this puts the current size back into the box.
        refresh();
        return;
    }
    TemplateSet& set = *m_task.tempSet;
    Template& page = m_task.page();
    if (width) {
        set.width = millimetres * 8;
        page.width = millimetres * 8;
    } else {
        set.height = millimetres * 8;
        page.height = millimetres * 8;
    }
    refresh();
}

void PrintPage::saveSettings()
{
    jLog("save");
    // refresh() follows either result. After a success the monitor remembers the new values and
    // the notice goes, unless the size was changed again meanwhile; after a failure it stays up
    // for another try.
    m_monitor.saveChanges(*m_services.db, this, [this](Status saved) {
        jLog("afterSave");
        if (!saved.ok())
            toast(PrintPageHost::ToastLevel::Error,
                  orv::tr("saveFail") + QStringLiteral(": ") + saved.error().message);
        refresh();
    });
}

void PrintPage::onPrint()
{
    // One job at a time: m_run covers the printing, m_checkingPrinter the queue check after it,
    // when m_run is already empty.
    if (m_run != nullptr || m_checkingPrinter)
        return;
    if (useSystemPrintDialog) {
        // paramsValid goes first because it sets the range that warnAboutCodes looks at. A warning
        // ends this call; its own button calls onPrint again.
        if (!paramsValid() || warnAboutCodes())
            return;
        // The system dialog only chooses the printer and its settings; the labels go the same way.
        QPrinter printer;
        // The selected printer is only the dialog's starting choice. The name read after it is
        // accepted decides where the job goes, and m_selected stays as it was.
        if (m_selected)
            printer.setPrinterName(*m_selected);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        doSectionPrint(printer.printerName());
        return;
    }
    if (!m_selected) {
        toast(PrintPageHost::ToastLevel::Info, orv::tr("selectPrinter"));
        return;
    }
    if (!paramsValid() || warnAboutCodes())
        return;
    doSectionPrint(*m_selected);
}

// Collects the pages of the range on which at least one barcode or QR element would refuse its
// text. One flag per page merges the elements, so a page with two such codes is listed once and
// the result ascends. For the range 3 to 7 there are five flags, and page 5 has flag 5 - 3 = 2.
std::vector<int> PrintPage::pagesWithoutCode() const
{
    const bool many = m_task.pageCount > 1;
    const int from = many ? m_task.from : 1;
    const int to = many ? m_task.to : 1;
    if (to < from)
        return {};
    std::vector<bool> missing(static_cast<std::size_t>(to - from + 1), false);
    // A content that is a list is tested by its joined text. The joining works on a copy, so the
    // stored content stays as it is.
    const auto textOf = [](const Content& content) {
        if (!content.list)
            return content.content.value_or(QString());
        Content joined = content;
        return joined.getDisplayContent();
    };
    for (const TElement& stored : m_task.page().elements) {
        const std::optional<ElementType> kind = elementTypeFromCode(stored.type);
        if (kind != ElementType::Barcode && kind != ElementType::QR)
            continue;
        const ElementType type = *kind;
        const ElDataPtr element = ElData::fromElement(stored);
        if (element == nullptr || element->style == nullptr)
            continue;
        ElStyle& style = *element->style;
        const auto count = static_cast<int>(stored.contents.size());
        if (count <= 1) {
            // One content for every page.
            const QString text = count == 1 ? textOf(stored.contents.front()) : QString();
            // One refusal here concerns the whole range. An element with no content at all is
            // tested with empty text.
            if (ElWidget::codeRefusal(type, style, text))
                std::fill(missing.begin(), missing.end(), true);
            continue;
        }
        // With four contents and the range 3 to 7, pages 3 and 4 are tested with the contents at
        // index 2 and 3, and pages 5 to 7 are marked outright. Testing page > count first keeps
        // the index inside the contents.
        for (int page = from; page <= to; ++page) {
            // A page beyond the element's contents shows a white box.
            const bool refused =
                    page > count || ElWidget::codeRefusal(type, style, textOf(stored.contents[page - 1]));
            if (refused)
                missing[static_cast<std::size_t>(page - from)] = true;
        }
    }
    std::vector<int> pages;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (missing[i])
            pages.push_back(from + static_cast<int>(i));
    }
    return pages;
}

// A set of at most one data page counts as one page whatever the range says. The product is made
// in 64 bits and capped: 5000 pages of 1000000 copies are 5000000000, more than an int holds, and
// give 2147483647.
int PrintPage::labelsToPrint() const
{
    const qint64 pages = m_task.pageCount <= 1 ? 1 : std::max(0, m_task.to - m_task.from + 1);
    return static_cast<int>(std::min<qint64>(pages * m_task.copies, std::numeric_limits<int>::max()));
}

void PrintPage::showProgress(int labelsPrinted)
{
    // A fixed locale, so 12500 reads 12,500 whatever the system's language.
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    // The upper end is at least 1 because QProgressBar shows an endless busy bar for the range 0
    // to 0. The value is capped at the total, as setValue ignores numbers outside the range.
    m_progressBar->setRange(0, std::max(1, m_runLabels));
    m_progressBar->setValue(std::min(labelsPrinted, m_runLabels));
    m_progressText->setText(
            orv::tr("printProgress").arg(numbers.toString(labelsPrinted), numbers.toString(m_runLabels)));
}

void PrintPage::showOutcome(const SectionRunOutcome& outcome)
{
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const int printed = outcome.labelsPrinted;
    QString done = orv::tr("printedSoFar").arg(numbers.toString(printed), numbers.toString(m_runLabels));
    // One copy of a range of data pages: the rows left are the range's tail.
    const int range = m_task.to - m_task.from + 1;
    // For rows 5 to 20 with 6 labels printed, the next row is 5 + 6 = 11 and the text names 11 to
    // 20. With several copies the label count is no longer a row count, so the plain totals are
    // kept.
    if (m_task.pageCount > 1 && m_task.copies == 1 && printed < range) {
        done = orv::tr("printedRowsRemain")
                       .arg(numbers.toString(printed),
                            numbers.toString(m_runLabels),
                            numbers.toString(m_task.from + printed),
                            numbers.toString(m_task.to));
    }
    // Only a failed run has its reason shown; any other end that comes here gets the general text.
    const QString head = outcome.state == SectionRunOutcome::State::Failed
                                 ? orv::tr("printFail") + QStringLiteral(": ") + outcome.reason
                                 : orv::tr("printDiscontent");
    m_outcomeText->setText(head + QLatin1Char('\n') + done);
    m_outcome->setStyleSheet(QString::fromLatin1(kFailureStyle));
    m_outcome->show();
}

// True means the warning is on screen and the caller must not print; false means there is nothing
// to warn of or the user chose to print anyway.
bool PrintPage::warnAboutCodes()
{
    if (m_printAnyway)
        return false;
    const std::vector<int> pages = pagesWithoutCode();
    if (pages.empty())
        return false;
    // Runs of pages as "3–7", the first twenty of them.
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    QStringList runs;
    // Pages 3, 4, 5 and 9 become 3–5 and 9. j runs to the last page of a run and i goes on behind
    // it, so each page is visited once.
    for (std::size_t i = 0; i < pages.size() && runs.size() < 20;) {
        std::size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        runs.append(i == j ? numbers.toString(pages[i])
                           : numbers.toString(pages[i]) + QStringLiteral("–") + numbers.toString(pages[j]));
        i = j + 1;
        // The ellipsis is the twenty-first entry and ends the loop through its size test; exactly
        // twenty runs get none.
        if (runs.size() == 20 && i < pages.size())
            runs.append(QStringLiteral("…"));
    }
    m_codeWarningText->setText(orv::tr("printCodeWarning").arg(runs.join(QStringLiteral(", "))));
    m_outcome->hide();
    m_codeWarning->show();
    return true;
}

void PrintPage::doSectionPrint(const QString& printer)
{
    m_codeWarning->hide();
    m_closing = false;
    m_outcome->hide();
    // Fixed for the whole run: the progress bar and the outcome text are both measured against
    // this total.
    m_runLabels = labelsToPrint();
    m_runPrinter = printer;
    showProgress(0);
    m_stop->setEnabled(true);
    m_progress->show();
    m_print->setEnabled(false);
    // The run draws and advances a copy; the opener's set changes only by its print count.
    m_task.setTemplate(std::make_shared<TemplateSet>(*m_set));
    // The lambda takes the service pointer, the printer and the name by value and nothing of the
    // page, so a later change of the selection does not reach a run under way.
    PrintService* service = m_services.printService;
    const QString name = m_set->name;
    m_run = std::make_unique<SectionPrintRun>(
            m_task, [service, printer, name](PdfDocument& document, int number) -> Status {
                const QSizeF pageSize = document.firstPage() ? document.firstPage()->size : QSizeF();
                // The job's title is the set's name with the section number: a set named Shelf
                // gives Shelf(2) for number 2.
                const Result<int> job = service->printPdf(
                        printer, QStringLiteral("%1(%2)").arg(name).arg(number), document.save(), pageSize);
                if (!job.ok())
                    return job.error();
                return {};
            });
    // Sections go to the service on a thread of the run's own; the page keeps painting and can stop.
    m_run->setHandOver(handOverTo(m_service, printer, name, serviceTimeouts.handOverMs));
    // Queued because onRunFinished deletes the run: a direct call would do so while the run is
    // still inside its own emit. Both connections are made before start(), so no signal is missed.
    connect(m_run.get(), &SectionPrintRun::finished, this, &PrintPage::onRunFinished, Qt::QueuedConnection);
    connect(m_run.get(), &SectionPrintRun::progress, this, &PrintPage::showProgress);
    m_run->start();
}

void PrintPage::onRunFinished(const SectionRunOutcome& outcome)
{
    // The queued call has its own copy of the outcome, so it stays valid when the sender is
    // deleted here.
    m_run.reset();
    m_progress->hide();
    if (outcome.state == SectionRunOutcome::State::Done) {
        // Counted before the queue is checked, so the count does not depend on the page staying
        // open for that answer.
        savePrintCount(labelsToPrint());
        // A page already closing needs no queue check, which would only choose between closing it
        // and showing the paused notice.
        if (m_closing) {
            emit printFinished(true);
            return;
        }
        checkPrinterAfterRun(m_runPrinter, labelsToPrint());
        return;
    }
    m_print->setEnabled(true);
    // Later settings change the opener's set again; the next run copies it anew.
    m_task.setTemplate(m_set);
    // The labels that reached the queue count, also when the run did not end well.
    if (outcome.labelsPrinted > 0)
        savePrintCount(outcome.labelsPrinted);
    // One message: the panel says why and how far it got.
    if (!m_closing)
        showOutcome(outcome);
    // Comes last, so a listener finds the print button enabled and the job back on the opener's
    // set.
    emit printFinished(false);
}

// For texts only; jobs go by the plain name. A printer that is not in the current list, such as
// one picked in the system dialog, is shown by the name given.
QString PrintPage::printerName(const QString& printer) const
{
    for (const PrinterInfo& info : m_printers) {
        if (info.name == printer)
            return info.displayName;
    }
    return printer;
}

void PrintPage::checkPrinterAfterRun(const QString& printer, int labels)
{
    // A paused queue takes every job and holds it: only its state tells.
    m_checkingPrinter = true;
    // Bounded like the call in listPrinters, but the list serves this one answer and m_printers
    // stays untouched. The error text is empty because it is neither shown nor logged here.
    std::shared_ptr<PrintService> service = m_service;
    runWithTimeout<Result<QList<PrinterInfo>>>(
            [service] { return service->printers(); }, serviceTimeouts.listMs, Error{-1, QString()})
            .then(this, Async::reported([this, printer, labels](const Result<QList<PrinterInfo>>& listed) {
                      m_checkingPrinter = false;
                      m_print->setEnabled(true);
                      const QLocale numbers(QLocale::English, QLocale::UnitedStates);
                      const QString count = numbers.toString(labels);
                      // A timeout, a failed listing or a printer missing from the list all leave
                      // this false, so the page then closes as after a normal run.
                      bool paused = false;
                      if (listed.ok()) {
                          paused = std::any_of(listed->begin(), listed->end(), [&](const PrinterInfo& info) {
                              return info.name == printer && info.paused;
                          });
                      }
                      // The labels are already with the service, so a paused queue reports success
                      // too. The page may have been closed during the wait or by a listener of
                      // this signal, hence the test of m_closing after it.
                      emit printFinished(true);
                      if (m_closing)
                          return;
                      if (!paused) {
                          handleOnClose(orv::tr("printSent").arg(count, printerName(printer)));
                          return;
                      }
                      // The page stays open here, so the job leaves the run's copy and follows the
                      // opener's set again for the next print.
                      m_task.setTemplate(m_set);
                      m_outcome->setStyleSheet(QString::fromLatin1(kNoticeStyle));
                      m_outcomeText->setText(orv::tr("printerPaused").arg(printerName(printer), count));
                      m_outcome->show();
                  }));
}

void PrintPage::savePrintCount(qint64 labels)
{
    // The job supplies the record's other fields. Its count is replaced by the labels passed in,
    // because a stopped run has fewer than the job asked for.
    LabelPrintStatisticEntity printed = LabelPrintStatisticEntity::fromTask(m_task);
    printed.count = labels;
    PrintStatistics::send(printed);
    // Every label counts: the copies of each data page printed.
    const qint64 count = m_set->tm_count.value_or(0) + printed.count;
    // With 120 counted before and 30 now the set holds 150; a set without a count starts from 0.
    // The set in memory takes the new count without waiting for the database.
    m_set->tm_count = count;
    const qint64 id = m_set->id;
    // The page closes right after; the libraries still hear of the new count.
    m_services.db->updateByPrintCount(id, count).then(
            QCoreApplication::instance(), Async::reported([id](const Result<int>& changed) {
                // One changed row means the set has an entry, so listeners are told. No changed
                // row is not an error and passes silently; a failed write is logged.
                if (changed.ok() && *changed == 1)
                    EventBusExt::getDefault().fire(LocalTemplateUpdateEvent{{}, id});
                else if (!changed.ok())
                    jLog(changed.error().message);
            }));
}

void PrintPage::onClose()
{
    handleOnClose();
}

void PrintPage::handleOnClose(const QString& outcome)
{
    // Set first, because the end of a run and a pending queue check read it to decide whether they
    // may still show something.
    m_closing = true;
    if (m_run != nullptr)
        m_run->stopNow();
    // Undone before setTemplate and refresh(), so both see the old size. After a save the monitor
    // finds no difference and the new size stays. The dialog can lead here a second time, when
    // there is nothing more to undo.
    if (m_monitor.checkSettingsChanges())
        m_monitor.discardChanges();
    // The job follows the opener's set again, with the undone size.
    m_task.setTemplate(m_set);
    refresh();
    // Last, since the host may take the window down.
    m_services.host->closePage(outcome);
}

void PrintPage::showPrinterProperties()
{
    if (!m_selected) {
        toast(PrintPageHost::ToastLevel::Error, orv::tr("noPrinter"));
        return;
    }
    // The callback captures nothing of the page and only logs, so it does not matter whether the
    // page is still open when it runs.
    PrinterChannel::showPrinterProperties(*m_selected, [](Result<bool> result) {
        if (result.ok() && *result)
            jLog("打开设置成功");
        else
            jLog("打开失败或用户取消修改设置");
    });
}

} // namespace orv

namespace orv {

QDialog* showPrintPage(std::shared_ptr<TemplateSet> set, QWidget* window, PrintPage::Services services)
{
    auto* dialog = new PrintPageDialog(window);
    dialog->setObjectName(QStringLiteral("printDialog"));
    // The dialog deletes itself on closing, and the page with it as its child, so a caller must
    // not use the returned pointer after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(orv::tr("printingPreview"));
    if (window != nullptr)
        dialog->resize(window->size());
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    dialog->page = new PrintPage(std::move(set), services, dialog);
    layout->addWidget(dialog->page);
    // open() makes the dialog window-modal and returns at once; the caller goes on while the page
    // is shown.
    dialog->open();
    return dialog;
}

} // namespace orv
