#pragma once

#include "base/result.h"
#include "model/template_file.h"
#include "model/template_set.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace orv {

class SqliteDb;

/// The local template catalogue: one SQLite file holding the user's library (templates and folders) and
/// the shared sets. Every operation runs on the catalogue's own worker thread, in call order, and
/// completes its future there; continue with `.then(context, Async::reported(...))` to come back to the UI
/// thread with any exception reported. The open is the first job, so every call made while it runs waits
/// for it; after a failed open every operation fails with the open's error.
class TemplateDbHelper
{
public:
    static constexpr auto kFileName = "com.velmora.label.com.velmora.label.base.db";
    static constexpr int kVersion = 2;
    static constexpr int kPageRows = 100;
    static constexpr int kRecentRows = 10;
    /// Open errors: a file a newer version wrote in a form this one cannot read, and a database of
    /// something else. Either file is left untouched.
    static constexpr int kNewerCatalogue = -2001;
    static constexpr int kForeignCatalogue = -2002;

    /// The process-wide catalogue in the application-data folder, opened on the first call, or the one
    /// installed with `setInstance`.
    [[nodiscard]] static TemplateDbHelper& getInstance();

    /// Makes `catalogue` the process-wide one (a start with its own data folder, tests); null goes back to
    /// the default. The caller keeps it alive while installed.
    static void setInstance(TemplateDbHelper* catalogue);

    /// Starts opening `folder`/kFileName, creating the folder when missing. Never falls back to another
    /// folder, where a later start would find an empty catalogue.
    explicit TemplateDbHelper(const QString& folder);
    ~TemplateDbHelper();
    TemplateDbHelper(const TemplateDbHelper&) = delete;
    TemplateDbHelper& operator=(const TemplateDbHelper&) = delete;

    [[nodiscard]] const QString& filePath() const { return m_filePath; }

    /// Completes when the open has finished, with its outcome.
    [[nodiscard]] QFuture<Status> opened() const { return m_opened; }

    /// The source's sets, newest `tm_update` first, `kPageRows` rows from `offset` (a share list counts only
    /// the rows of its own share type). Unreadable rows are skipped and logged.
    /// Listings decode every set's pages unless asked to defer them (`TemplateSet::undecodedPages`); a
    /// deferred set is made whole with `decodePages` before it is opened.
    [[nodiscard]] QFuture<Result<QList<TemplateSet>>>
    getAllSetsByOffset(TemplateSource source = TemplateSource::Create,
                       int offset = 0,
                       PageDecoding decoding = PageDecoding::Now);

    /// The own library's templates without its folders, newest `tm_update` first, `kPageRows` rows from
    /// `offset`: the flat list, which has no place for folder rows.
    [[nodiscard]] QFuture<Result<QList<TemplateSet>>>
    getTemplatesByOffset(int offset = 0, PageDecoding decoding = PageDecoding::Deferred);

    /// The `kRecentRows` most recently opened templates of the own library, folders left out.
    [[nodiscard]] QFuture<Result<QList<TemplateSet>>>
    getAllSetsByOpenTime(PageDecoding decoding = PageDecoding::Now);

    /// The entries of one folder, folders first, each group newest `tm_create` first. `dirs` true keeps
    /// only folders, false only templates.
    [[nodiscard]] QFuture<Result<QList<TemplateFile>>>
    getTemplateFileListByPath(const QString& path,
                              std::optional<bool> dirs = std::nullopt,
                              PageDecoding decoding = PageDecoding::Now);

    /// The entries of any of the folders, in table order; an empty list runs no statement.
    [[nodiscard]] QFuture<Result<QList<TemplateFile>>>
    getTemplateFileListByPaths(const QStringList& paths, PageDecoding decoding = PageDecoding::Now);

    /// Decodes the pages a deferred listing left in the set, reading its template file when it has one.
    [[nodiscard]] static Status decodePages(TemplateSet& set);

    /// The entry with that id, absent when there is none; an unreadable row is an error.
    [[nodiscard]] QFuture<Result<std::optional<TemplateFile>>> getTemplateSetById(qint64 id);

    /// Replaces the set's row in the source's table in one transaction, in place so that columns this
    /// version does not know keep their values; inserts it when there is none. On failure the old row stays
    /// and the error is the result. After the commit, the thumbnail and template file the old row named
    /// and no row names any more are removed (the same for every save below).
    [[nodiscard]] QFuture<Result<TemplateSet>> save(const TemplateSet& set,
                                                    TemplateSource source = TemplateSource::Create);
    [[nodiscard]] QFuture<Result<TemplateFile>> save(const TemplateFile& file);
    /// Replaces an edited entry of the own library like `save`, but keeps the print count and the folder the
    /// row holds: the print page may have added to the count and the library moved the set while the editor
    /// had it open. Answers the entry as stored.
    [[nodiscard]] QFuture<Result<TemplateFile>> saveEdited(TemplateFile file);

    /// Inserts a new entry of the own library; absent (and logged) when the insert fails, as for an id
    /// already present.
    [[nodiscard]] QFuture<std::optional<TemplateFile>> saveTemplateFile(const TemplateFile& file);

    /// Sets `tm_open`; answers the number of rows changed.
    [[nodiscard]] QFuture<Result<int>> updateById(qint64 id, qint64 timeMs);
    /// Sets `tm_count`; answers the number of rows changed.
    [[nodiscard]] QFuture<Result<int>> updateByPrintCount(qint64 id, qint64 count);
    /// Marks a shared set as opened (its card loses the "new" mark); answers the number of rows changed.
    [[nodiscard]] QFuture<Result<int>> markSharedOpened(qint64 id);
    /// Sets the name and `tm_update` (now).
    [[nodiscard]] QFuture<Status> renameFileNameById(qint64 id, const QString& name);
    /// Moves an entry into the folder whose `sId` is `path`; answers the number of rows changed.
    [[nodiscard]] QFuture<Result<int>> moveFile(qint64 id, const QString& path);

    /// Deletes an entry of the own library; always answers 0, a failure is logged.
    [[nodiscard]] QFuture<int> remove(qint64 id);
    /// Deletes an entry of the own library; answers the number of rows deleted.
    [[nodiscard]] QFuture<Result<int>> deleteFile(qint64 id);
    /// Deletes every listed entry in one transaction; an empty list runs no statement.
    [[nodiscard]] QFuture<Status> deleteFiles(const QList<qint64>& ids);
    /// Deletes the row from the source's table; answers the number of rows deleted.
    [[nodiscard]] QFuture<Result<int>> deleteById(qint64 id, TemplateSource source = TemplateSource::Create);

    /// Removes the thumbnails and template files in the folders of this catalogue's sets that no row names
    /// and that are older than this object: what a save cut short (a kill, a power loss) left behind.
    /// Start-up runs it once; answers the number of files removed.
    [[nodiscard]] QFuture<Result<int>> sweepOrphans();

    /// The folder the process-wide catalogue lives in: the application-data folder.
    [[nodiscard]] static QString defaultFolder();

private:
    template <typename Body>
    auto run(Body body);

    [[nodiscard]] Status openOnWorker(const QString& folder);

    QThreadPool m_pool;
    QString m_filePath;
    QDateTime m_started;
    QFuture<Status> m_opened;
    // Touched only on the worker thread.
    std::unique_ptr<SqliteDb> m_db;
    Error m_openError;
};

} // namespace orv
