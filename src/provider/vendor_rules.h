#pragma once

#include "cloud/country.h"
#include "cloud/machine_model.h"
#include "cloud/vendor_printer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

/// The rules of the vendor administration pages that need no widgets.
namespace orv::VendorRules {

/// One tile of a hidden-menu grid: the id that is stored and the label shown.
struct MenuEntry
{
    const char* id;
    const char* label;
};

/// The desktop program's hidden-menu ids, in the order the desktop page shows them.
[[nodiscard]] const std::vector<MenuEntry>& desktopMenus();
/// The mobile App's hidden-menu ids, in the order the App page shows them.
[[nodiscard]] const std::vector<MenuEntry>& appMenus();

/// The picture limits, in kilobytes.
inline constexpr int kLogoLimitKb = 100;
inline constexpr int kPictureLimitKb = 1024;

/// Whether a file of `bytes` fits `limitKb` (a size of exactly the limit fits).
[[nodiscard]] bool fitsLimit(qint64 bytes, int limitKb);

/// The one reordering rule of the page grids: the item at `from` is taken out and put in at `to` (counted
/// in the list without it, clamped to its end). Out-of-range `from` changes nothing.
template <typename T>
void moveItem(QList<T>& list, int from, int to)
{
    if (from < 0 || from >= list.size() || from == to)
        return;
    T item = list.takeAt(from);
    list.insert(qBound(0, to, int(list.size())), std::move(item));
}

/// Bluetooth name prefixes as typed ("ab;Cd") stored upper-cased; an empty text gives one empty prefix.
[[nodiscard]] QStringList splitPrefixes(const QString& text);
[[nodiscard]] QString joinPrefixes(const QStringList& prefixes);

/// The countries of the program's country list (a JSON array of objects with "name", "shortName" and
/// "countryCode"); entries that are not such objects are skipped, text that is not an array gives none.
[[nodiscard]] std::vector<Country> readCountries(const QByteArray& json);
/// The program's own country list.
[[nodiscard]] std::vector<Country> loadCountries();

/// Order of two countries by their letter: "@" first, "#" last, else by character code.
[[nodiscard]] int compareCountries(const Country& a, const Country& b);
/// A stable sort by `compareCountries`, then the group starts marked.
void sortCountries(std::vector<Country>& countries);

/// The vendor's stored printers as the page lists them: each takes its brand from the catalogue model of
/// the same `ptId`; a printer whose model the catalogue lacks is kept as stored, without a brand, so a
/// later save does not drop it.
[[nodiscard]] QList<VendorPrinter> matchPrinters(const std::vector<VendorPrinter>& stored,
                                                 const std::vector<MachineModel>& catalogue);

/// A new printer entry for a model chosen in the models dialog.
[[nodiscard]] VendorPrinter printerFromModel(const MachineModel& model);

/// The kind and link lines of a printer tile.
[[nodiscard]] QString printerKind(const std::optional<int>& ptType);
[[nodiscard]] QString printerLink(const std::optional<int>& connect);

/// The web console's base address: the ORV_WEB_CONSOLE_URL environment variable, else the build option of
/// the same name; empty when neither holds an https address.
[[nodiscard]] QString consoleBaseUrl();
/// The console's review page of one vendor's modification requests. It carries no login token: the
/// console asks for its own sign-in.
[[nodiscard]] QString reviewAddress(const QString& consoleBase, const QString& vendorId);

/// The object key of a picture picked on a vendor page, "velmora_" + kind + milliseconds [+ position] +
/// ".png".
[[nodiscard]] QString pictureKey(const QString& kind, qint64 millis, int position = -1);

} // namespace orv::VendorRules
