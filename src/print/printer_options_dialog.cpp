/*
 * Shows a printer's options as a form of combo boxes and stores the selection as the user's
 * defaults. The constructor builds the widgets and starts loading; the answer fills the form and
 * the map of boxes, which saving later reads back. Both requests run off the window's thread with
 * a time limit, and their answers return through the application object, where the dialog may
 * already be gone. The loaded and waiting flags keep OK from saving before there is a form or
 * while a request is pending. As the channel's host, the dialog turns the way it was closed into
 * the reply.
 */
#include "print/printer_options_dialog.h"

#include "base/async.h"
#include "print/print_worker.h"
#include "print/printer_channel.h"
#include "shell/translations.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

int PrinterOptionsDialog::serviceTimeoutMs = 15000;

namespace {

Error noAnswer(int timeoutMs)
{
    // The limit is shown in seconds: 15000 becomes "15" and 2500 becomes "2.5".
    return Error{-1, orv::tr("printServiceNoAnswer", {QString::number(timeoutMs / 1000.0)})};
}

} // namespace

PrinterOptionsDialog::PrinterOptionsDialog(const QString& printer, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
{
    setObjectName(QStringLiteral("printerOptions"));
    setWindowTitle(printer);
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("printerOptionsLoading"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->hide();
    layout->addWidget(m_status);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("printerOptionsError"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("printerOptionsOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("printerOptionsCancel"));
    // OK leads to save, not to accept, so the dialog closes as accepted only after the defaults
    // were stored. Cancel rejects at once, even while a request is pending.
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterOptionsDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Has to come last, since it uses the labels and the OK button created above.
    load();
}

void PrinterOptionsDialog::showWaiting()
{
    m_waiting = true;
    m_ok->setEnabled(false);
    m_error->hide();
    m_status->setText(orv::tr("msgLoading"));
    m_status->show();
}

// Leaves the waiting flag and the OK button to the caller: after a failed load OK stays disabled,
// after a failed save it is enabled again for another try.
void PrinterOptionsDialog::showError(const QString& message)
{
    m_status->hide();
    m_error->setText(message);
    m_error->show();
}

void PrinterOptionsDialog::load()
{
    showWaiting();
    // Read once, so the time waited and the time named in the message agree even if the static
    // value changes meanwhile. The work gets a copy of the printer's name because it may outlast
    // the dialog.
    const int timeout = serviceTimeoutMs;
    // The answer may come after the dialog was closed: it is then dropped.
    runWithTimeout<Result<QList<PrinterOption>>>(
            [printer = m_printer] { return PrinterOptions::load(printer); }, timeout, noAnswer(timeout))
            .then(qApp, Async::reported([self = QPointer(this)](const Result<QList<PrinterOption>>& options) {
                      if (self)
                          self->takeOptions(options);
                  }));
}

void PrinterOptionsDialog::takeOptions(const Result<QList<PrinterOption>>& options)
{
    m_waiting = false;
    if (!options.ok()) {
        // Returning before m_loaded is set leaves OK disabled, so an empty form cannot be saved.
        showError(options.error().message);
        return;
    }
    m_status->hide();
    m_loaded = true;
    for (const PrinterOption& option : *options) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("option_") + option.name);
        for (const PrinterOption::Choice& choice : option.choices)
            box->addItem(choice.label, choice.value);
        // findData gives -1 for a value that is not among the choices; the first choice is then
        // selected, and OK stores it like any other.
        box->setCurrentIndex(std::max(0, box->findData(option.current)));
        m_form->addRow(option.label, box);
        // The form's parent widget owns the box; the map just finds it again by option name.
        m_boxes.insert(option.name, box);
    }
    m_ok->setEnabled(true);
}

void PrinterOptionsDialog::save()
{
    if (!m_loaded || m_waiting)
        return;
    QMap<QString, QString> values;
    // The values are copied out here because widgets may not be touched from the thread that
    // stores them.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        values.insert(it.key(), it.value()->currentData().toString());
    showWaiting();
    const int timeout = serviceTimeoutMs;
    runWithTimeout<Status>(
            [printer = m_printer, values] { return PrinterOptions::saveDefaults(printer, values); },
            timeout,
            noAnswer(timeout))
            .then(qApp, Async::reported([self = QPointer(this)](const Status& saved) {
                      if (!self)
                          return;
                      self->m_waiting = false;
                      if (!saved.ok()) {
                          // The dialog stays open: nothing the user chose is dropped silently.
                          self->showError(saved.error().message);
                          self->m_ok->setEnabled(true);
                          return;
                      }
                      self->m_status->hide();
                      // Accepting emits finished, which sends {"code": 0} when the dialog was
                      // opened through the channel.
                      self->accept();
                  }));
}

void PrinterOptionsDialog::installAsChannelHost(std::function<QWidget*()> parent)
{
    PrinterChannel::setHandler([parent = std::move(parent)](const QString& method,
                                                            const QVariantMap& arguments,
                                                            PrinterChannel::Answer answer) {
        if (method != QLatin1String(PrinterChannel::kShowPrinterProperties)) {
            // A default reply has the kind NotImplemented.
            answer(ChannelReply{});
            return;
        }
        const QString printer = arguments.value(QStringLiteral("printer")).toString();
        auto* dialog = new PrinterOptionsDialog(printer, parent ? parent() : nullptr);
        // open() returns at once and nobody keeps the pointer, so the dialog deletes itself when
        // closed. An answer still on its way then finds its QPointer null.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // finished comes for accepting and rejecting alike, so the channel gets its answer either
        // way: 0 for accepted, -1 for anything else.
        QObject::connect(dialog, &QDialog::finished, dialog, [answer](int result) {
            answer(ChannelReply{ChannelReply::Kind::Success,
                                QVariantMap{{QStringLiteral("code"), result == QDialog::Accepted ? 0 : -1}},
                                {},
                                {}});
        });
        dialog->open();
    });
}

} // namespace orv
