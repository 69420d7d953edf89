/*
 * Looks up the import's user-visible texts by key, in up to two steps. A replaceable function held
 * in one static slot is asked first, and a fixed English table answers when that function is unset
 * or returns nothing. Installing a function changes later lookups only; strings already handed out
 * stay as they were.
 */
#include "sheet/sheet_texts.h"

#include <QHash>

namespace orv::SheetTexts {
namespace {

// Returns the slot by mutable reference, so one accessor serves both the lookup and the
// replacement.
std::function<QString(const QString&)>& translator()
{
    static std::function<QString(const QString&)> instance;
    return instance;
}

const QHash<QString, QString>& english()
{
    // Built once, on the first lookup that gets past the translator, then shared read-only.
    static const QHash<QString, QString> table{
            {QStringLiteral("colF"), QStringLiteral("Column")},
            {QStringLiteral("colE"), QString()},
            {QStringLiteral("emptySheet"), QStringLiteral("This sheet has no data")},
            {QStringLiteral("excelFirstRowAsTitle"), QStringLiteral("First row as title")},
            {QStringLiteral("cancel"), QStringLiteral("Cancel")},
            {QStringLiteral("templateImport"), QStringLiteral("Import")},
            {QStringLiteral("selectAll"), QStringLiteral("Select all")},
            {QStringLiteral("text"), QStringLiteral("Text")},
            {QStringLiteral("bar"), QStringLiteral("Barcode")},
            {QStringLiteral("qr"), QStringLiteral("QR code")},
            {QStringLiteral("msgNet"), QStringLiteral("Loading…")},
            {QStringLiteral("dialogShareImport"), QStringLiteral("Import")},
            {QStringLiteral("noFileSelect"), QStringLiteral("Please select a file")},
            {QStringLiteral("fileNotExists"), QStringLiteral("The file does not exist")},
            {QStringLiteral("openFileFail"), QStringLiteral("The file could not be opened")},
            {QStringLiteral("excelImport"), QStringLiteral("Import spreadsheet data")},
            {QStringLiteral("titleExcel"), QStringLiteral("Import spreadsheet")},
            {QStringLiteral("excelSelectCells"),
             QStringLiteral("Nothing is selected: click a column title or drag over the cells to import, then"
                            " press Import")},
            {QStringLiteral("excelNoFiles"),
             QStringLiteral("No spreadsheet yet. Press Import to choose an .xlsx or .csv file, or drop one"
                            " here.")},
            {QStringLiteral("excelOpenHint"), QStringLiteral("Double-click a file to open it")},
            {QStringLiteral("excelDropRefused"), QStringLiteral("Only .xlsx and .csv files can be imported")},
    };
    return table;
}

} // namespace

QString text(const QString& key)
{
    // Calling an empty std::function would throw, hence the test before the call.
    if (translator()) {
        const QString translated = translator()(key);
        // An empty result means "key not known", so a translator cannot blank out a text: the
        // lookup falls through to English.
        if (!translated.isEmpty())
            return translated;
    }
    // The second argument is the default for a key the table lacks: "foo" comes back as "foo".
    return english().value(key, key);
}

void setTranslator(std::function<QString(const QString&)> function)
{
    translator() = std::move(function);
}

} // namespace orv::SheetTexts
