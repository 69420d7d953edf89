/*
 * Gives the editing page its host side: toasts and loading overlay, file and name dialogs,
 * spreadsheet import, printing, translation, and lookups among the session's elements. Requests
 * for a choice answer through a `done` callback, where an empty optional means that nothing was
 * chosen. Some dialogs are plugged in through static setters and shared by all pages; the methods
 * that use them test first whether one has been set.
 */
#include "editor/editor_session.h"
#include "editor/template_utils_edit.h"
#include "editpage/template_page.h"
#include "panels/shortcut_switch.h"
#include "platform/file_dialogs.h"
#include "print/print_page.h"
#include "sheet/excel_detail_page.h"
#include "sheet/excel_element.h"
#include "sheet/excel_import_page.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QDialog>
#include <QInputDialog>

namespace orv {
namespace {

// The local static is built on the first call, so a setter finds a constructed object however
// early it runs. Returning a reference lets the same function serve for reading and for assigning.
TemplatePage::PathDialog& locationChooser()
{
    static TemplatePage::PathDialog dialog;
    return dialog;
}

TemplatePage::PathDialog& materialPicker()
{
    static TemplatePage::PathDialog dialog;
    return dialog;
}

TemplatePage::SizeDialog& sizeDialog()
{
    static TemplatePage::SizeDialog dialog;
    return dialog;
}

TemplatePage::QuoteDialog& quoteDialog()
{
    static TemplatePage::QuoteDialog dialog;
    return dialog;
}

} // namespace

// Replaces the chooser for all pages at once; an empty function brings back the fixed answer of
// `chooseTemplateLocation`.
void TemplatePage::setLocationChooser(PathDialog dialog)
{
    locationChooser() = std::move(dialog);
}

void TemplatePage::setMaterialPicker(PathDialog dialog)
{
    materialPicker() = std::move(dialog);
}

void TemplatePage::setTemplateSizeDialog(SizeDialog dialog)
{
    sizeDialog() = std::move(dialog);
}

void TemplatePage::setQuoteDialog(QuoteDialog dialog)
{
    quoteDialog() = std::move(dialog);
}

// EditorHost.

void TemplatePage::toast(int level, const QString& key)
{
    // Takes a translation key, not finished text. The `orv::` prefix is needed because the plain
    // name would find this member and hide the free function.
    orv::toast(this, orv::tr(key), level);
}

void TemplatePage::showLoading(const QString& message)
{
    orv::showLoading(this, message);
}

void TemplatePage::hideLoading()
{
    orv::hideLoading(this);
}

void TemplatePage::pickImageFile(const QString& title, std::function<void(std::optional<QString>)> done)
{
    // The dialog returns its result directly, so `done` has already run when this method returns.
    done(FileDialogs::getOpenFileName(
            this, orv::tr(title), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")));
}

void TemplatePage::pickLogo(std::function<void(std::optional<QString>)> done)
{
    if (materialPicker())
        materialPicker()(this, std::move(done));
    else
        done(std::nullopt);
}

void TemplatePage::pickSaveFile(const QString& title,
                                const QString& suggestedName,
                                std::function<void(std::optional<QString>)> done)
{
    done(FileDialogs::getSaveFileName(this, orv::tr(title), suggestedName));
}

void TemplatePage::askSaveAsName(const QString& name, std::function<void(std::optional<QString>)> done)
{
    // `open()` does not wait, so this method returns before the user answers; the dialog lives on
    // the heap and deletes itself on closing.
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("saveAsName"));
    dialog->setWindowTitle(orv::tr("saveNewTemplate"));
    dialog->setTextValue(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by both handlers, which run after this method has returned. It keeps `done` from
    // running a second time if a rejection follows an accepted name.
    auto answered = std::make_shared<bool>(false);
    connect(dialog, &QInputDialog::textValueSelected, this, [done, answered](const QString& text) {
        *answered = true;
        // A name typed as "  Shelf  " is answered as "Shelf"; one made of blanks counts as a
        // cancel.
        done(text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text.trimmed()));
    });
    connect(dialog, &QDialog::rejected, this, [done, answered] {
        if (!*answered)
            done(std::nullopt);
    });
    dialog->open();
}

void TemplatePage::chooseTemplateLocation(std::function<void(std::optional<QString>)> done)
{
    // With no chooser set, the answer is the location "0" and not an empty optional, so the caller
    // does not see a cancel.
    if (locationChooser())
        locationChooser()(this, std::move(done));
    else
        done(QStringLiteral("0"));
}

void TemplatePage::importSpreadsheet(const SpreadsheetRequest& request,
                                     std::function<void(std::vector<SpreadsheetColumn>)> done)
{
    ExcelImportDialog::open(window(),
                            request.mode,
                            request.type,
                            request.codeType,
                            [done](std::vector<ExcelElement> imported) { done(std::move(imported)); });
}

void TemplatePage::editTemplateSize(std::shared_ptr<TemplateSet> set, std::function<void()> done)
{
    if (sizeDialog())
        sizeDialog()(this, std::move(set), std::move(done));
}

void TemplatePage::chooseQuote(const std::vector<ElDataPtr>& elements,
                               const ElDataPtr& target,
                               const QString& quotedIds,
                               std::function<void(std::optional<QuoteChoice>)> done)
{
    if (quoteDialog())
        quoteDialog()(this, elements, target, quotedIds, std::move(done));
    else
        done(std::nullopt);
}

void TemplatePage::openPrintPage(std::shared_ptr<TemplateSet> set, std::function<void()> done)
{
    QDialog* dialog = showPrintPage(std::move(set), window());
    // No dialog means no `destroyed` signal to wait for, so `done` runs at once.
    if (dialog == nullptr) {
        done();
        return;
    }
    // Runs `done` when the dialog object is gone, not merely hidden. With the page as context, the
    // connection ends if the page is destroyed first.
    connect(dialog, &QObject::destroyed, this, [done] { done(); });
}

// CustomContentHost.

void TemplatePage::showErrorToast(const QString& key)
{
    toast(kToastError, key);
}

QString TemplatePage::translate(const QString& key) const
{
    return orv::tr(key);
}

bool TemplatePage::isByQuote(const ElData& element) const
{
    return TemplateUtils::isByQuote(m_session->elements(), element);
}

QString TemplatePage::quotedText(const CustomData& part) const
{
    // The content is a comma-separated list: "12,15" becomes two ids, while an empty content
    // becomes a list holding one empty string.
    return TemplateUtils::getElDataAboutUnionByViewIDS(m_session->elements(),
                                                       part.content.split(QLatin1Char(',')));
}

void TemplatePage::setShortcutsEnabled(bool enabled)
{
    ShortcutSwitch::instance().setEnabled(enabled);
}

} // namespace orv
