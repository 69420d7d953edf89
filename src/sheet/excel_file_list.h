#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orv {

/// The spreadsheet files a user imported before: the program's own copies, remembered across runs under
/// the preference "ExcelPaths", newest first.
class ExcelFileList
{
public:
    struct File
    {
        QString path;
        QString name;
        /// Last modification, local time, "yyyy-MM-dd HH:mm:ss".
        QString modified;
    };

    /// The process-wide remembered paths, read from the preferences on first use. Every change made through
    /// this class stores the whole list again.
    [[nodiscard]] static QStringList& rememberedPaths();
    /// Forgets what was read, so the next use reads the preferences again; tests call it.
    static void reset();

    /// Rebuilds the shown files from the remembered paths; a path whose file is gone, or that is listed
    /// twice, leaves the remembered paths.
    void refresh();

    [[nodiscard]] const std::vector<File>& files() const { return m_files; }

    /// Copies a picked file into the program's file folder ("-1", "-2"… before the extension when the name is
    /// taken), remembers the copy first and refreshes. Answers the copy's path; absent when the file is gone
    /// or the copy failed.
    std::optional<QString> importFile(const QString& source);

    /// Removes a shown file from the list and the remembered paths. The file itself is deleted only when it
    /// lies in the program's file folder; any other path is just forgotten.
    void remove(const QString& path);

    /// The text after the last "/" (or "\" on Windows); the whole path when there is none.
    [[nodiscard]] static QString fileName(const QString& path);

private:
    static void store();

    std::vector<File> m_files;
};

} // namespace orv
