/*
 * Edits one printer's names, manual link, Bluetooth prefixes, parameters and picture, and writes
 * them back into m_printer when saved. The constructor builds the form disabled, and onFirstInit()
 * fills and enables it once the page's arguments give a printer. Picture changes wait in m_picked
 * and m_removed until save(). Without a new picture save() closes the page at once; otherwise
 * uploadLogo() closes it after the upload succeeds. Users who are not administrators get a refusal
 * in place of the form.
 */
#include "provider/edit_printer_info.h"

#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/upload_util.h"
#include "shell/common_app_bar.h"
#include "shell/navigator.h"
#include "shell/overlay_service.h"
#include "shell/router.h"
#include "provider/vendor_pages.h"
#include "provider/vendor_rules.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

EditPrinterInfo::EditPrinterInfo(QWidget* parent)
    : JState(parent)
    , m_allowed(VendorWidgets::isAdministrator())
{
    setObjectName(QStringLiteral("editPrinterInfo"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new CommonAppBar(QString()));
    // Leaves before any field exists, which is why onFirstInit() tests m_allowed before it touches
    // them.
    if (!m_allowed) {
        page->addWidget(VendorWidgets::refusal(), 1);
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(40, 20, 40, 20);
    // Adds only the heading and leaves placing the field to the caller, because the manual link
    // has to share its row with a button.
    auto addField = [column](const QString& label, const QString& hint, const QString& name) {
        column->addWidget(VendorWidgets::heading(label, 14));
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        return edit;
    };
    m_name = addField(
            QStringLiteral("打印机名称"), QStringLiteral("输入打印机名称"), QStringLiteral("printerName"));
    column->addWidget(m_name);
    m_nameEn = addField(QStringLiteral("打印机英文名称"),
                        QStringLiteral("输入打印机英文名称"),
                        QStringLiteral("printerNameEn"));
    column->addWidget(m_nameEn);
    m_instruction = addField(QStringLiteral("电子说明书"),
                             QStringLiteral("输入电子说明书链接"),
                             QStringLiteral("printerInstruction"));
    auto* manualRow = new QHBoxLayout;
    manualRow->addWidget(m_instruction, 1);
    auto* open =
            VendorWidgets::outlinedButton(QStringLiteral("浏览"), QStringLiteral("printerInstructionBrowse"));
    // Reads the field at the time of the click, so a link can be tried before it is saved.
    connect(open, &QPushButton::clicked, this, [this] {
        (void)VendorWidgets::browse(m_instruction->text());
    });
    manualRow->addWidget(open);
    column->addLayout(manualRow);
    m_prefix = addField(QStringLiteral("蓝牙名称前缀（多个前缀之间用;连接, 不区分大小写）"),
                        QStringLiteral("输入蓝牙名称前缀"),
                        QStringLiteral("printerPrefix"));
    column->addWidget(m_prefix);
    m_extra = addField(QStringLiteral("打印机配置参数  (使用key=value的方式，多个参数使用;连接，区分大小写)"),
                       QStringLiteral("输入配置参数，如mtu=512;imageLimit=1024;compress=1"),
                       QStringLiteral("printerExtra"));
    column->addWidget(m_extra);
    column->addWidget(VendorWidgets::heading(
            QStringLiteral("打印机缩略图(%1KB以内, png格式)").arg(VendorRules::kLogoLimitKb), 14));
    m_picture = new PictureBox(QStringLiteral("printerPicture"));
    connect(m_picture, &QPushButton::clicked, this, &EditPrinterInfo::change);
    // A child of the picture box, so it lies over the picture and is placed in the box's
    // coordinates instead of by the layout.
    m_remove = new QToolButton(m_picture);
    m_remove->setObjectName(QStringLiteral("printerPictureRemove"));
    m_remove->setText(QStringLiteral("✕"));
    m_remove->setAutoRaise(true);
    m_remove->setGeometry(78, 0, 22, 22);
    connect(m_remove, &QToolButton::clicked, this, [this] {
        // Drops a newly picked file and hides the stored picture as well. m_printer keeps its
        // image until save().
        m_picked.reset();
        m_removed = true;
        drawPicture();
    });
    column->addWidget(m_picture);
    auto* note = new QLabel(QStringLiteral("* 打印机名称和英文名称必须同时配置或都为空"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(note);
    m_save = VendorWidgets::primaryButton(QStringLiteral("保存"), QStringLiteral("printerSave"));
    connect(m_save, &QPushButton::clicked, this, &EditPrinterInfo::save);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    page->addWidget(scroll, 1);
    // Nothing can be edited until onFirstInit() has a printer to edit.
    body->setEnabled(false);
}

void EditPrinterInfo::onFirstInit()
{
    if (!m_allowed)
        return;
    // A missing argument or one of another type gives default arguments. If these hold no printer,
    // the form stays disabled.
    const QVariant argument = Router::arguments(this).value(QLatin1String(VendorPages::kPrinterArgument));
    m_printer = argument.value<EditPrinterInfoArguments>().printer;
    if (!m_printer)
        return;
    m_name->setText(m_printer->name.value_or(QString()));
    m_nameEn->setText(m_printer->nameEn.value_or(QString()));
    m_instruction->setText(m_printer->instruction.value_or(QString()));
    m_prefix->setText(VendorRules::joinPrefixes(m_printer->btNamePrefix));
    m_extra->setText(m_printer->extra.value_or(QString()));
    // The layout made the form's body the parent of the name field, so this enables the whole
    // form, not just one field.
    m_name->parentWidget()->setEnabled(true);
    drawPicture();
}

// Redraws the picture box from m_picked, m_removed and the stored image; it has to be called after
// any of them changes. The remove button shows only while there is something to remove.
void EditPrinterInfo::drawPicture()
{
    const bool hasImage = m_printer && m_printer->image && !m_printer->image->isEmpty() && !m_removed;
    m_picture->showPicture(m_picked, hasImage ? m_printer->image : std::nullopt);
    m_remove->setVisible(m_picked || hasImage);
    // Keeps the button above whatever else the picture box contains.
    m_remove->raise();
}

void EditPrinterInfo::change()
{
    // An oversized picture is refused with the same toast as on the other vendor pages.
    if (std::optional<QString> path =
                VendorWidgets::pickPicture(this, VendorRules::kLogoLimitKb, VendorWidgets::logoTooLarge())) {
        // m_removed may stay set from an earlier removal. This does no harm, as save() looks at
        // the picked file first. When nothing was picked, the current picture stays.
        m_picked = path;
        drawPicture();
    }
}

void EditPrinterInfo::save()
{
    if (!m_printer)
        return;
    // Both names must be filled or both empty. With a name and no English name the comparison is
    // false != true, so the save is refused before anything is written to m_printer.
    if (m_name->text().isEmpty() != m_nameEn->text().isEmpty()) {
        toast(this, QStringLiteral("请填写打印机名称或英文名称"), kToastError);
        return;
    }
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    // An empty field is stored as no value, the counterpart of value_or(QString()) when the form
    // is filled.
    auto textOrNone = [](const QLineEdit* edit) -> std::optional<QString> {
        return edit->text().isEmpty() ? std::nullopt : std::optional<QString>(edit->text());
    };
    m_printer->name = textOrNone(m_name);
    m_printer->nameEn = textOrNone(m_nameEn);
    m_printer->instruction = textOrNone(m_instruction);
    m_printer->btNamePrefix = VendorRules::splitPrefixes(m_prefix->text());
    m_printer->extra = m_extra->text();
    // With no new file the stored image is kept, or cleared if it was removed. With one, the
    // removal no longer matters, because the upload replaces the image.
    if (!m_picked) {
        if (m_removed)
            m_printer->image.reset();
        Navigator::maybePop(this);
        return;
    }
    uploadLogo();
}

void EditPrinterInfo::uploadLogo()
{
    // Blocks a second save while the upload runs, so one picture is not sent twice.
    m_save->setEnabled(false);
    // The current time in milliseconds goes into the key, so a later attempt asks for a key of its
    // own. The callback keeps this key to build the address of the same upload.
    const QString key = VendorRules::pictureKey(QStringLiteral("printer_"), TimeUtils::currentTimeMillis());
    UploadUtil::uploadFile(UploadFile{*m_picked, key},
                           guarded<int, const QString&, const std::optional<QString>&>(
                                   [this, key](int code, const QString&, const std::optional<QString>&) {
                                       // Enabled again before the result is checked, so that it
                                       // also works after a failure. The page then stays open with
                                       // m_picked still set, and another save tries the upload
                                       // again.
                                       m_save->setEnabled(true);
                                       if (code != 0) {
                                           toast(this, QStringLiteral("logo上传失败, 请重试"), kToastError);
                                           return;
                                       }
                                       // Set only after the upload succeeded, so a failure leaves
                                       // the former image in place.
                                       m_printer->image = UploadUtil::getRemoteFileUrl(key);
                                       Navigator::maybePop(this);
                                   }));
}

void EditPrinterInfo::mousePressEvent(QMouseEvent* event)
{
    // A press that reaches the page itself, such as one on an empty area, takes the cursor out of
    // the field being edited.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    JState::mousePressEvent(event);
}

} // namespace orv
