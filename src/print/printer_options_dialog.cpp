#include "print/printer_options_dialog.h"

#include "print/printer_channel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

PrinterOptionsDialog::PrinterOptionsDialog(const QString& printer, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
{
    setObjectName(QStringLiteral("printerOptions"));
    setWindowTitle(printer);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("printerOptionsError"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("printerOptionsOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("printerOptionsCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterOptionsDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const Result<QList<PrinterOption>> options = PrinterOptions::load(printer);
    if (!options.ok()) {
        m_error->setText(options.error().message);
        m_error->show();
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
        return;
    }
    m_loaded = true;
    for (const PrinterOption& option : *options) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("option_") + option.name);
        for (const PrinterOption::Choice& choice : option.choices)
            box->addItem(choice.label, choice.value);
        box->setCurrentIndex(std::max(0, box->findData(option.current)));
        form->addRow(option.label, box);
        m_boxes.insert(option.name, box);
    }
}

void PrinterOptionsDialog::save()
{
    QMap<QString, QString> values;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        values.insert(it.key(), it.value()->currentData().toString());
    const Status saved = PrinterOptions::saveDefaults(m_printer, values);
    if (!saved.ok()) {
        // The dialog stays open: nothing the user chose is dropped silently.
        m_error->setText(saved.error().message);
        m_error->show();
        return;
    }
    accept();
}

void PrinterOptionsDialog::installAsChannelHost(std::function<QWidget*()> parent)
{
    PrinterChannel::setHandler([parent = std::move(parent)](const QString& method,
                                                            const QVariantMap& arguments,
                                                            PrinterChannel::Answer answer) {
        if (method != QLatin1String(PrinterChannel::kShowPrinterProperties)) {
            answer(ChannelReply{});
            return;
        }
        const QString printer = arguments.value(QStringLiteral("printer")).toString();
        auto* dialog = new PrinterOptionsDialog(printer, parent ? parent() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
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
