/*
 * Keeps the list of imported spreadsheet copies in step with the disk and the saved preference.
 * The remembered paths are shared by the whole process, while each list object holds its own shown
 * files, built from them by refresh(). An import copies the file, puts the copy's path first,
 * stores the list and then refreshes; a removal drops the shown entry and its path before it
 * touches the disk. Until refresh() or a successful import has run, no files are shown and
 * remove() does nothing.
 */
#include "sheet/excel_file_list.h"

#include "base/log.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {
namespace {

// An absent value means the preferences have not been read yet, which differs from a list that was
// read and is empty.
std::optional<QStringList>& remembered()
{
    static std::optional<QStringList> paths;
    return paths;
}

/// True when `path` names a file inside the program's file folder, symbolic links resolved.
bool insideFileFolder(const QString& path)
{
    const auto folder = FileUtils::getFile(QLatin1String(FileUtils::kFileDir));
    if (!folder)
        return false;
    const QString dir = QFileInfo(*folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // The added slash keeps a sibling such as "files2/a.csv" from passing as inside "files".
    // canonicalFilePath() is empty for a path that does not exist, which answers false.
    return !dir.isEmpty() && !file.isEmpty() && file.startsWith(dir + QLatin1Char('/'));
}

} // namespace

QStringList& ExcelFileList::rememberedPaths()
{
    auto& paths = remembered();
    if (!paths)
        paths = SpUtils::getExcelPaths().value_or(QStringList());
    return *paths;
}

void ExcelFileList::reset()
{
    remembered().reset();
}

void ExcelFileList::store()
{
    SpUtils::saveExcelPaths(rememberedPaths());
}

void ExcelFileList::refresh()
{
    m_files.clear();
    QStringList& paths = rememberedPaths();
    // The loop walks a copy because it removes entries from the remembered list itself.
    const QStringList copy = paths;
    bool changed = false;
    for (const QString& path : copy) {
        const QFileInfo info(path);
        const bool shown =
                std::any_of(m_files.begin(), m_files.end(), [&](const File& f) { return f.path == path; });
        if (!info.isFile() || shown) {
            paths.removeOne(path);
            changed = true;
            continue;
        }
        m_files.push_back(
                File{path,
                     fileName(path),
                     info.lastModified().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    if (changed)
        store();
}

std::optional<QString> ExcelFileList::importFile(const QString& source)
{
    if (!QFileInfo(source).isFile())
        return std::nullopt;
    const auto copy = FileUtils::copyScanFile(source, fileName(source));
    if (!copy || !QFileInfo::exists(*copy))
        return std::nullopt;
    rememberedPaths().prepend(*copy);
    store();
    refresh();
    return copy;
}

void ExcelFileList::remove(const QString& path)
{
    const auto it =
            std::find_if(m_files.begin(), m_files.end(), [&](const File& f) { return f.path == path; });
    if (it == m_files.end())
        return;
    m_files.erase(it);
    if (rememberedPaths().removeOne(path))
        store();
    if (!QFileInfo::exists(path))
        return;
    if (insideFileFolder(path)) {
        if (!QFile::remove(path))
            jLog(QStringLiteral("cannot delete %1").arg(path));
    } else {
        jLog(QStringLiteral("forgot %1 without deleting it: it is not one of the program's copies")
                     .arg(path));
    }
}

QString ExcelFileList::fileName(const QString& path)
{
#ifdef Q_OS_WIN
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
#else
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#endif
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace orv
