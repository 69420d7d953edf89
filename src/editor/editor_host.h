#pragma once

#include "model/content.h"
#include "model/el_data.h"
#include "model/element_type.h"
#include "sheet/excel_element.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

struct TemplateSet;

/// One column chosen in the spreadsheet import: a content per data row, and the element kind and code
/// type to make of it. The import dialog's own record.
using SpreadsheetColumn = ExcelElement;

/// What the spreadsheet import is asked for: mode 1 makes new elements from columns, mode 0 fills one
/// element of `type` and `codeType`.
struct SpreadsheetRequest
{
    int mode = 1;
    ElementType type = ElementType::Text;
    int codeType = 99;
    /// Translation key of the dialog title.
    QString titleKey;
};

/// What the quote dialog hands back: the chosen elements' ids joined by "," and their texts joined.
struct QuoteChoice
{
    QString ids;
    QString texts;
};

/// The window side of an editing session: dialogs, file pickers, toasts and the loading overlay. The
/// editing page implements it with the shell's page dialogs and platform dialogs; tests stub it. Each
/// dialog answers through its callback, at once or later; a cancelled dialog answers none (or an empty
/// list). Texts are translation keys, except the fixed texts the session passes as they stand.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    /// Level -1 error, 0 information, 1 success.
    virtual void toast(int level, const QString& key) = 0;
    virtual void showLoading(const QString& message) = 0;
    virtual void hideLoading() = 0;

    virtual void pickImageFile(const QString& title, std::function<void(std::optional<QString>)> done) = 0;
    /// The material picker; answers the chosen material's path.
    virtual void pickLogo(std::function<void(std::optional<QString>)> done) = 0;
    /// The save-file dialog for an exported picture; answers the chosen path.
    virtual void pickSaveFile(const QString& title,
                              const QString& suggestedName,
                              std::function<void(std::optional<QString>)> done) = 0;
    /// The save-as name dialog, filled with `name`; answers the entered name.
    virtual void askSaveAsName(const QString& name, std::function<void(std::optional<QString>)> done) = 0;
    /// The library folder chooser; answers the folder's `sId` ("0" is the top).
    virtual void chooseTemplateLocation(std::function<void(std::optional<QString>)> done) = 0;

    virtual void importSpreadsheet(const SpreadsheetRequest& request,
                                   std::function<void(std::vector<SpreadsheetColumn>)> done) = 0;
    /// The template size dialog over the set, which it may change in place.
    virtual void editTemplateSize(std::shared_ptr<TemplateSet> set, std::function<void()> done) = 0;
    /// The quote dialog: `elements` are the page's elements, `target` the element (or table cell) that
    /// receives the quote, `quotedIds` the ids the part lists now.
    virtual void chooseQuote(const std::vector<ElDataPtr>& elements,
                             const ElDataPtr& target,
                             const QString& quotedIds,
                             std::function<void(std::optional<QuoteChoice>)> done) = 0;
    /// The print page over the set; `done` runs when it closes.
    virtual void openPrintPage(std::shared_ptr<TemplateSet> set, std::function<void()> done) = 0;
};

} // namespace orv
