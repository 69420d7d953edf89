#include "store/template_db_helper.h"

#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "store/file_utils.h"
#include "store/save_steps.h"
#include "store/sqlite_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSet>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace orv {
namespace {

const QString kOwnTable = QStringLiteral("table_templateSet");
const QString kShareTable = QStringLiteral("table_templateSet_share");

// Column definitions as the file format fixes them, quotes and all.
constexpr const char* kCommonColumns = "'id' INTEGER primary key, 'name' TEXT default '', "
                                       "'width' INTEGER default 0, 'height' INTEGER default 0, "
                                       "'type' INTEGER default 0, 'tm_create' INTEGER default 0, "
                                       "'tm_update' INTEGER default 0, 'thumbnail' TEXT default '', "
                                       "'page_size' INTEGER default 1, 'templates' BLOB default null, "
                                       "'save_local' INTEGER default 0, 'tm_open' INTEGER default 0, "
                                       "'tm_count' INTEGER default 0";

struct AddedColumn
{
    const char* name;
    const char* statement;
};

// The version-1 file lacks the folder columns.
constexpr AddedColumn kVersion2Columns[] = {
        {"path", "alter table table_templateSet add 'path' TEXT default '0'"},
        {"dir", "alter table table_templateSet add  'dir' INTEGER(1) default 0"},
        {"sId", "alter table table_templateSet add  'sId' TEXT default ''"},
};

QString createOwnTable()
{
    return QStringLiteral("create table if not exists table_templateSet (%1, 'path' TEXT default '0', "
                          "'dir' INTEGER(1) default 0, 'sId' TEXT default '')")
            .arg(QLatin1String(kCommonColumns));
}

QString createShareTable()
{
    return QStringLiteral("create table if not exists table_templateSet_share (%1, "
                          "'tm_share_type' INTEGER default 0, 'tm_is_opened' INTEGER default 0)")
            .arg(QLatin1String(kCommonColumns));
}

const QString& tableFor(TemplateSource source)
{
    return source == TemplateSource::Create ? kOwnTable : kShareTable;
}

// Pages kept in a template file. A file that exists but cannot be read gives no bytes, which fails the
// row: showing the set empty would invite a save over the file.
std::optional<QByteArray> readTemplateFile(const QString& relativePath)
{
    const auto path = FileUtils::getFile(relativePath);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        jLog(QStringLiteral("cannot read template file %1: %2").arg(*path, file.errorString()));
        return QByteArray();
    }
    return file.readAll();
}

// Reads rows one after the other as they stream from SQLite, by position: the columns are resolved once
// per query, not looked up by name in each of thousands of rows. A row that cannot be read is logged and
// left out, so one damaged entry never hides the rest of the library. Holding every raw row of a long
// listing at once costs far more in allocation than decoding each as it comes.
template <typename Record, typename Read>
Result<QList<Record>> readRows(SqliteDb& db, const QString& sql, const QVariantList& args, Read read)
{
    QList<Record> records;
    std::optional<CatalogueColumns> columns;
    const Status status = db.forEachRowAt(
            sql,
            args,
            [&columns](const QStringList& names) { columns.emplace(names); },
            [&](const QVariantList& values) {
                const CatalogueRow row(values, *columns);
                auto record = read(row);
                if (record.ok())
                    records.append(std::move(record).value());
                else
                    jLog(QStringLiteral("skipped catalogue row %1: %2")
                                 .arg(row[CatalogueColumn::Id].toString(), record.error().message));
                return Status();
            });
    if (!status.ok())
        return status.error();
    return records;
}

Result<TemplateFile> readFileRow(const DbRow& row)
{
    return TemplateFile::fromDb(row, readTemplateFile);
}

// A set made without its times (one from a cloud record that lacks them) is stored as made now, so it is
// listed in time order with the rest.
template <typename Set>
Set withTimes(Set set)
{
    const qint64 now = TimeUtils::currentTimeMillis();
    if (!set.tm_create)
        set.tm_create = set.tm_update.value_or(now);
    if (!set.tm_update)
        set.tm_update = now;
    return set;
}

auto fileRowReader(PageDecoding decoding)
{
    return [decoding](const CatalogueRow& row) {
        return TemplateFile::fromDb(row, readTemplateFile, decoding);
    };
}

TemplateDbHelper*& installedInstance()
{
    static TemplateDbHelper* installed = nullptr;
    return installed;
}

// Defaults of the columns a row form may leave out, as the table definitions give them: a replaced row
// takes them as a deleted and re-inserted one would.
const QVariantMap& columnDefaults(const QString& table)
{
    static const QVariantMap own{{QStringLiteral("path"), QStringLiteral("0")},
                                 {QStringLiteral("dir"), 0},
                                 {QStringLiteral("sId"), QString()}};
    static const QVariantMap share{{QStringLiteral("tm_share_type"), 0}, {QStringLiteral("tm_is_opened"), 0}};
    return table == kOwnTable ? own : share;
}

// The files a row names: its thumbnail and, when its pages live in one, its template file.
struct RowFiles
{
    QString thumbnail;
    QString templateFile;
};

RowFiles filesOf(const QVariantMap& row)
{
    RowFiles files;
    files.thumbnail = row.value(QStringLiteral("thumbnail")).toString();
    if (row.value(QStringLiteral("save_local")).toLongLong() == 1)
        files.templateFile = QString::fromUtf8(row.value(QStringLiteral("templates")).toByteArray());
    return files;
}

Result<std::optional<RowFiles>> storedFiles(SqliteDb& db, const QString& table, qint64 id)
{
    auto rows = db.query(QStringLiteral("select thumbnail, save_local, case when save_local=1 then templates "
                                        "end as templates from %1 where id=?")
                                 .arg(table),
                         {id});
    if (!rows.ok())
        return rows.error();
    if (rows->isEmpty())
        return std::optional<RowFiles>();
    return std::optional<RowFiles>(filesOf(rows->first()));
}

// Only the kinds of file a save writes, inside the set's own folder, are ever removed.
std::optional<QString> removableFile(qint64 id, const QString& relative)
{
    if (relative.isEmpty())
        return std::nullopt;
    const auto folder = FileUtils::getFile(FileUtils::getTemplateSetDirPath(id));
    const auto file = FileUtils::getFile(relative);
    // Both absolute: the documents root may be given relative to the working folder.
    if (!folder || !file || QFileInfo(*file).absolutePath() != QFileInfo(*folder).absoluteFilePath())
        return std::nullopt;
    const QString name = QFileInfo(*file).fileName();
    const bool ours = (name.startsWith(QLatin1String("thumb_")) && name.contains(QLatin1String(".png")))
                      || name.contains(QLatin1String(".vtemplate"));
    return ours ? file : std::nullopt;
}

Result<bool> referenced(SqliteDb& db, const QString& relative)
{
    for (const QString& table : {kOwnTable, kShareTable}) {
        auto rows = db.query(
                QStringLiteral("select 1 from %1 where thumbnail=? or (save_local=1 and templates=?) "
                               "limit 1")
                        .arg(table),
                {relative, relative.toUtf8()});
        if (!rows.ok())
            return rows.error();
        if (!rows->isEmpty())
            return true;
    }
    return false;
}

// One text for one file on disk, however its path was written (relative to the working folder, through a
// link): a row naming a file and the file found in a folder compare equal.
QString sameFileKey(const QFileInfo& file)
{
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

void removeFile(const QString& path)
{
    std::cout << "delete " << path.toStdString() << std::endl;
    QFile::remove(path);
}

// After the commit: the files the old row named that no row names any more. A failure here leaves an
// orphan for the sweep at the next start, never a row naming a missing file.
void removeReplacedFiles(SqliteDb& db, qint64 id, const RowFiles& before, const RowFiles& after)
{
    for (const QString& old : {before.thumbnail, before.templateFile}) {
        if (old == after.thumbnail || old == after.templateFile)
            continue;
        const auto file = removableFile(id, old);
        if (!file || !QFileInfo::exists(*file))
            continue;
        const auto named = referenced(db, old);
        if (!named.ok() || *named)
            continue;
        removeFile(*file);
        SaveSteps::reached("old file removed");
    }
}

// Replaces a row in place, so that columns a newer version added keep their values, and inserts it when
// there is none. `keep` runs first inside the transaction and may change the row from the stored one.
Status replaceRow(SqliteDb& db,
                  const QString& table,
                  qint64 id,
                  QVariantMap row,
                  const std::function<Status(QVariantMap&)>& keep = {})
{
    std::optional<RowFiles> before;
    RowFiles after;
    const Status status = db.transaction([&]() -> Status {
        auto stored = storedFiles(db, table, id);
        if (!stored.ok())
            return stored.error();
        before = *stored;
        if (keep) {
            if (Status kept = keep(row); !kept.ok())
                return kept;
        }
        after = filesOf(row);
        if (!before) {
            if (auto inserted = db.insert(table, row); !inserted.ok())
                return inserted.error();
        } else {
            QVariantMap values = columnDefaults(table);
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                values.insert(it.key(), it.value());
            values.remove(QStringLiteral("id"));
            if (auto updated = db.update(table, values, QStringLiteral("id=?"), {id}); !updated.ok())
                return updated.error();
        }
        SaveSteps::reached("row pending");
        return {};
    });
    if (!status.ok()) {
        // Told to the user like a template file that could not be written.
        Error error = status.error();
        const int primary = error.code & 0xff;
        if (primary == SQLITE_FULL)
            error.code = FileUtils::kDiskFull;
        else if (primary == SQLITE_READONLY || primary == SQLITE_PERM)
            error.code = FileUtils::kNoPermission;
        return error;
    }
    SaveSteps::reached("row committed");
    if (before)
        removeReplacedFiles(db, id, *before, after);
    return {};
}

Result<QStringList> columnsOf(SqliteDb& db, const QString& table)
{
    auto rows = db.query(QStringLiteral("select name from pragma_table_info(?)"), {table});
    if (!rows.ok())
        return rows.error();
    QStringList names;
    for (const DbRow& row : std::as_const(*rows))
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

Status upgrade(SqliteDb& db, int oldVersion)
{
    jLog(QStringLiteral("%1 -- > %2").arg(oldVersion).arg(TemplateDbHelper::kVersion));
    return db.transaction([&]() -> Status {
        auto columns = columnsOf(db, kOwnTable);
        if (!columns.ok())
            return columns.error();
        for (const AddedColumn& column : kVersion2Columns) {
            // A column that is already there would fail the ALTER; the rest of the step still applies.
            if (columns->contains(QLatin1String(column.name), Qt::CaseInsensitive))
                continue;
            if (Status added = db.execute(QLatin1String(column.statement)); !added.ok())
                return added;
        }
        return db.setUserVersion(TemplateDbHelper::kVersion);
    });
}

// Indexes for the orders the lists ask for; without them every page of a long library sorts every row.
// Older files gain them at their next open; a file that cannot take them still opens.
void ensureIndexes(SqliteDb& db)
{
    static const char* const statements[] = {
            "create index if not exists idx_templateSet_update on table_templateSet (tm_update)",
            "create index if not exists idx_templateSet_open on table_templateSet (dir, tm_open)",
            "create index if not exists idx_templateSet_path on table_templateSet (path, dir, tm_create)",
            "create index if not exists idx_templateSet_share_update on table_templateSet_share (tm_update)",
    };
    for (const char* statement : statements) {
        if (Status status = db.execute(QLatin1String(statement)); !status.ok())
            jLog(QStringLiteral("catalogue index not made: ") + status.error().message);
    }
}

// The columns every version-2 statement names, per table.
const QStringList& knownColumns(const QString& table)
{
    static const QStringList common{"id",
                                    "name",
                                    "width",
                                    "height",
                                    "type",
                                    "tm_create",
                                    "tm_update",
                                    "thumbnail",
                                    "page_size",
                                    "templates",
                                    "save_local",
                                    "tm_open",
                                    "tm_count"};
    static const QStringList own = common + QStringList{"path", "dir", "sId"};
    static const QStringList share = common + QStringList{"tm_share_type", "tm_is_opened"};
    return table == kOwnTable ? own : share;
}

enum class Schema
{
    Empty,
    Ours,
    Lacking,
};

// Whether the file holds this program's tables with every column it reads and writes. `minimumVersion1`
// asks only for what a version-1 file has: the own table without its folder columns.
Result<Schema> readSchema(SqliteDb& db, bool minimumVersion1)
{
    auto tables = db.query(
            QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%'"));
    if (!tables.ok())
        return tables.error();
    if (tables->isEmpty())
        return Schema::Empty;
    for (const QString& table : {kOwnTable, kShareTable}) {
        if (minimumVersion1 && table == kShareTable)
            continue;
        auto columns = columnsOf(db, table);
        if (!columns.ok())
            return columns.error();
        for (const QString& column : knownColumns(table)) {
            const bool folderColumn = column == u"path" || column == u"dir" || column == u"sId";
            if (minimumVersion1 && folderColumn)
                continue;
            if (!columns->contains(column, Qt::CaseInsensitive))
                return Schema::Lacking;
        }
    }
    return Schema::Ours;
}

Error newerCatalogue(const QString& path, int version)
{
    return Error{TemplateDbHelper::kNewerCatalogue,
                 QStringLiteral("\"%1\" was written by a newer version (%2); it was left untouched")
                         .arg(path)
                         .arg(version)};
}

Error foreignCatalogue(const QString& path)
{
    return Error{TemplateDbHelper::kForeignCatalogue,
                 QStringLiteral("\"%1\" is not a template catalogue; it was left untouched").arg(path)};
}

Status create(SqliteDb& db)
{
    return db.transaction([&]() -> Status {
        if (Status own = db.execute(createOwnTable()); !own.ok())
            return own;
        if (Status share = db.execute(createShareTable()); !share.ok())
            return share;
        return db.setUserVersion(TemplateDbHelper::kVersion);
    });
}

// Runs `job` on the catalogue's worker and answers through a future. Not QtConcurrent::run: a thread that
// waits on such a future takes a job still queued and runs it itself, out of call order and on its own
// thread, beside the worker that holds the connection.
template <typename Job>
auto startOn(QThreadPool& pool, Job job)
{
    using Answer = std::invoke_result_t<Job>;
    auto promise = std::make_shared<QPromise<Answer>>();
    QFuture<Answer> future = promise->future();
    promise->start();
    pool.start([promise, job = std::move(job)]() mutable {
        promise->addResult(job());
        promise->finish();
    });
    return future;
}

} // namespace

TemplateDbHelper& TemplateDbHelper::getInstance()
{
    if (TemplateDbHelper* installed = installedInstance())
        return *installed;
    static TemplateDbHelper instance(defaultFolder());
    return instance;
}

void TemplateDbHelper::setInstance(TemplateDbHelper* catalogue)
{
    installedInstance() = catalogue;
}

Status TemplateDbHelper::decodePages(TemplateSet& set)
{
    return set.decodePages(readTemplateFile);
}

QString TemplateDbHelper::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

TemplateDbHelper::TemplateDbHelper(const QString& folder)
    : m_filePath(QDir::cleanPath(folder) + QLatin1Char('/') + QLatin1String(kFileName))
    , m_started(QDateTime::currentDateTime())
{
    // One thread that never expires: statements run strictly in call order on one connection.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_opened = startOn(m_pool, [this, folder] {
        Status status = openOnWorker(folder);
        if (!status.ok()) {
            m_openError = status.error();
            jLog(status.error().message);
        }
        return status;
    });
}

TemplateDbHelper::~TemplateDbHelper()
{
    m_pool.waitForDone();
    m_db.reset();
}

Status TemplateDbHelper::openOnWorker(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return Error{SQLITE_CANTOPEN,
                     QStringLiteral("Cannot create the catalogue folder \"%1\"").arg(folder)};
    jLog(QStringLiteral("---") + m_filePath);
    auto db = SqliteDb::open(m_filePath);
    if (!db.ok()) {
        if ((db.error().code & 0xff) == SQLITE_NOTADB)
            return foreignCatalogue(m_filePath);
        return db.error();
    }
    auto version = (*db)->userVersion();
    if (!version.ok())
        return version.error();
    // A file whose tables this version cannot read is left as it is and named at start, instead of every
    // listing failing later: one written by a newer version, or a database of something else.
    auto schema = readSchema(**db, *version == 1);
    if (!schema.ok())
        return schema.error();
    if (*version > kVersion && *schema != Schema::Ours)
        return newerCatalogue(m_filePath, *version);
    if (*schema == Schema::Lacking || (*version > 0 && *schema == Schema::Empty))
        return foreignCatalogue(m_filePath);
    if (*version == 0) {
        if (Status created = create(**db); !created.ok())
            return Error{created.error().code,
                         QStringLiteral("Cannot create the catalogue: ") + created.error().message};
    } else if (*version < kVersion) {
        if (Status upgraded = upgrade(**db, *version); !upgraded.ok()) {
            jLog("upgrade1->2失败");
            return Error{upgraded.error().code,
                         QStringLiteral("Cannot upgrade the catalogue: ") + upgraded.error().message};
        }
    } else if (*version > kVersion) {
        jLog(QStringLiteral("catalogue version %1 is newer than %2; opened as it is")
                     .arg(*version)
                     .arg(kVersion));
    }
    if (*version <= kVersion)
        ensureIndexes(**db);
    m_db = std::move(db).value();
    return {};
}

template <typename Body>
auto TemplateDbHelper::run(Body body)
{
    using Answer = std::invoke_result_t<Body, SqliteDb&>;
    return startOn(m_pool, [this, body = std::move(body)]() -> Answer {
        if (!m_db)
            return m_openError;
        return body(*m_db);
    });
}

QFuture<Result<QList<TemplateSet>>>
TemplateDbHelper::getAllSetsByOffset(TemplateSource source, int offset, PageDecoding decoding)
{
    return run([source, offset, decoding](SqliteDb& db) -> Result<QList<TemplateSet>> {
        // Both share lists live in one table: the kind is chosen before the page is cut, so neither list
        // hides the other's older rows.
        const bool shared = source != TemplateSource::Create;
        const QString sql =
                QStringLiteral("select * from %1%2 order by tm_update desc limit ? offset ?")
                        .arg(tableFor(source), shared ? QStringLiteral(" where tm_share_type=?") : QString());
        QVariantList args;
        if (shared)
            args.append(source == TemplateSource::ShareToMe ? 1 : 2);
        args << kPageRows << std::max(offset, 0);
        return readRows<TemplateSet>(db, sql, args, [source, decoding](const CatalogueRow& row) {
            return TemplateSet::fromDb(row, source, readTemplateFile, decoding);
        });
    });
}

QFuture<Result<QList<TemplateSet>>> TemplateDbHelper::getTemplatesByOffset(int offset, PageDecoding decoding)
{
    return run([offset, decoding](SqliteDb& db) {
        return readRows<TemplateSet>(db,
                                     QStringLiteral("select * from table_templateSet where dir=0 order by "
                                                    "tm_update desc limit ? offset ?"),
                                     {kPageRows, std::max(offset, 0)},
                                     [decoding](const CatalogueRow& row) {
                                         return TemplateSet::fromDb(
                                                 row, TemplateSource::Create, readTemplateFile, decoding);
                                     });
    });
}

QFuture<Result<QList<TemplateSet>>> TemplateDbHelper::getAllSetsByOpenTime(PageDecoding decoding)
{
    return run([decoding](SqliteDb& db) {
        return readRows<TemplateSet>(
                db,
                QStringLiteral(
                        "select * from table_templateSet where dir=0 order by tm_open desc limit ? offset 0"),
                {kRecentRows},
                [decoding](const CatalogueRow& row) {
                    return TemplateSet::fromDb(row, TemplateSource::Create, readTemplateFile, decoding);
                });
    });
}

QFuture<Result<QList<TemplateFile>>> TemplateDbHelper::getTemplateFileListByPath(const QString& path,
                                                                                 std::optional<bool> dirs,
                                                                                 PageDecoding decoding)
{
    QString sql = QStringLiteral("select * from table_templateSet where path=?");
    QVariantList args{path};
    if (dirs) {
        sql += QStringLiteral(" and dir=?");
        args.append(*dirs ? 1 : 0);
    }
    sql += QStringLiteral(" order by dir desc, tm_create desc");
    jLog(sql);
    return run([sql, args, decoding](SqliteDb& db) {
        return readRows<TemplateFile>(db, sql, args, fileRowReader(decoding));
    });
}

QFuture<Result<QList<TemplateFile>>> TemplateDbHelper::getTemplateFileListByPaths(const QStringList& paths,
                                                                                  PageDecoding decoding)
{
    if (paths.isEmpty())
        return QtFuture::makeReadyFuture(Result<QList<TemplateFile>>(QList<TemplateFile>()));
    const QString sql = QStringLiteral("select * from table_templateSet where path in (%1)")
                                .arg(SqliteDb::placeholders(paths.size()));
    jLog(sql);
    QVariantList args;
    for (const QString& path : paths)
        args.append(path);
    return run([sql, args, decoding](SqliteDb& db) {
        return readRows<TemplateFile>(db, sql, args, fileRowReader(decoding));
    });
}

QFuture<Result<std::optional<TemplateFile>>> TemplateDbHelper::getTemplateSetById(qint64 id)
{
    return run([id](SqliteDb& db) -> Result<std::optional<TemplateFile>> {
        auto rows = db.query(QStringLiteral("select * from table_templateSet where id=?"), {id});
        if (!rows.ok())
            return rows.error();
        if (rows->isEmpty())
            return std::optional<TemplateFile>();
        auto file = readFileRow(rows->first());
        if (!file.ok())
            return file.error();
        return std::optional<TemplateFile>(std::move(file).value());
    });
}

QFuture<Result<TemplateSet>> TemplateDbHelper::save(const TemplateSet& given, TemplateSource source)
{
    const TemplateSet set = withTimes(given);
    return run([set, source, row = set.toDb(source)](SqliteDb& db) -> Result<TemplateSet> {
        if (Status status = replaceRow(db, tableFor(source), set.id, row); !status.ok()) {
            jLog(QStringLiteral("save failed: ") + status.error().message);
            return status.error();
        }
        return set;
    });
}

QFuture<Result<TemplateFile>> TemplateDbHelper::save(const TemplateFile& given)
{
    const TemplateFile file = withTimes(given);
    return run([file, row = file.toDb()](SqliteDb& db) -> Result<TemplateFile> {
        if (Status status = replaceRow(db, kOwnTable, file.id, row); !status.ok()) {
            jLog(QStringLiteral("save failed: ") + status.error().message);
            return status.error();
        }
        return file;
    });
}

QFuture<Result<TemplateFile>> TemplateDbHelper::saveEdited(TemplateFile file)
{
    // Held once, moved rather than copied: a set bound to a spreadsheet carries every row, and the answer is
    // this entry.
    auto held = std::make_shared<TemplateFile>(withTimes(std::move(file)));
    return run([held](SqliteDb& db) -> Result<TemplateFile> {
        TemplateFile& stored = *held;
        const TemplateFile& file = stored;
        const Status status =
                replaceRow(db, kOwnTable, file.id, file.toDb(), [&](QVariantMap& row) -> Status {
                    auto rows = db.query(
                            QStringLiteral("select tm_count, path from %1 where id=?").arg(kOwnTable),
                            {file.id});
                    if (!rows.ok())
                        return rows.error();
                    if (!rows->isEmpty()) {
                        const QVariant count = rows->first().value(QStringLiteral("tm_count"));
                        stored.tm_count =
                                count.isNull() ? std::nullopt : std::optional<qint64>(count.toLongLong());
                        row.insert(QStringLiteral("tm_count"), count);
                        // The library may have moved the set while its tab was open.
                        const QVariant folder = rows->first().value(QStringLiteral("path"));
                        if (!folder.isNull()) {
                            stored.path = folder.toString();
                            row.insert(QStringLiteral("path"), folder);
                        }
                    }
                    return {};
                });
        if (!status.ok()) {
            jLog(QStringLiteral("save failed: ") + status.error().message);
            return status.error();
        }
        // The body runs once; the entry is not needed after it.
        return std::move(stored);
    });
}

QFuture<std::optional<TemplateFile>> TemplateDbHelper::saveTemplateFile(const TemplateFile& given)
{
    const TemplateFile file = withTimes(given);
    return run([file, row = file.toDb()](SqliteDb& db) -> Result<TemplateFile> {
               if (auto inserted = db.insert(kOwnTable, row); !inserted.ok())
                   return inserted.error();
               return file;
           })
            .then(QtFuture::Launch::Sync, Async::reported([](const Result<TemplateFile>& saved) {
                      if (!saved.ok()) {
                          jLog(QStringLiteral("saveTemplateFile exception: ") + saved.error().message);
                          return std::optional<TemplateFile>();
                      }
                      return std::optional<TemplateFile>(saved.value());
                  }));
}

QFuture<Result<int>> TemplateDbHelper::sweepOrphans()
{
    return run([started = m_started](SqliteDb& db) -> Result<int> {
        QSet<QString> named;
        QList<qint64> ids;
        for (const QString& table : {kOwnTable, kShareTable}) {
            const Status listed = db.forEachRow(
                    QStringLiteral(
                            "select id, thumbnail, save_local, case when save_local=1 then templates end "
                            "as templates from %1")
                            .arg(table),
                    {},
                    [&](const DbRow& row) {
                        ids.append(row.value(QStringLiteral("id")).toLongLong());
                        const RowFiles files = filesOf(row);
                        for (const QString& file : {files.thumbnail, files.templateFile}) {
                            if (const auto path = file.isEmpty() ? std::nullopt : FileUtils::getFile(file))
                                named.insert(sameFileKey(QFileInfo(*path)));
                        }
                        return Status();
                    });
            if (!listed.ok())
                return listed.error();
        }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // Only the folders of sets this catalogue holds: a folder without a row may belong to a catalogue
        // that was lost, and its files are then all that is left of the set.
        static const QStringList kinds{QStringLiteral("thumb_*.png"),
                                       QStringLiteral("thumb_*.png.*"),
                                       QStringLiteral("*.vtemplate"),
                                       QStringLiteral("*.vtemplate.*")};
        int removed = 0;
        for (const qint64 id : std::as_const(ids)) {
            const auto folder = FileUtils::getFile(FileUtils::getTemplateSetDirPath(id));
            if (!folder)
                continue;
            const QFileInfoList entries = QDir(*folder).entryInfoList(kinds, QDir::Files | QDir::Hidden);
            for (const QFileInfo& entry : entries) {
                // A file made since this start belongs to a save still on its way to its row.
                if (named.contains(sameFileKey(entry)) || entry.lastModified() >= started)
                    continue;
                removeFile(entry.absoluteFilePath());
                ++removed;
            }
        }
        return removed;
    });
}

QFuture<Result<int>> TemplateDbHelper::updateById(qint64 id, qint64 timeMs)
{
    return run([id, timeMs](SqliteDb& db) {
        return db.update(kOwnTable, {{QStringLiteral("tm_open"), timeMs}}, QStringLiteral("id=?"), {id});
    });
}

QFuture<Result<int>> TemplateDbHelper::updateByPrintCount(qint64 id, qint64 count)
{
    return run([id, count](SqliteDb& db) {
        return db.update(kOwnTable, {{QStringLiteral("tm_count"), count}}, QStringLiteral("id=?"), {id});
    });
}

QFuture<Result<int>> TemplateDbHelper::markSharedOpened(qint64 id)
{
    return run([id](SqliteDb& db) {
        return db.update(kShareTable, {{QStringLiteral("tm_is_opened"), 1}}, QStringLiteral("id=?"), {id});
    });
}

QFuture<Status> TemplateDbHelper::renameFileNameById(qint64 id, const QString& name)
{
    jLog(QStringLiteral("update table_templateSet set name=?, tm_update=? where id=?"));
    const QVariantMap values{{QStringLiteral("name"), name},
                             {QStringLiteral("tm_update"), TimeUtils::currentTimeMillis()}};
    return run([id, values](SqliteDb& db) -> Status {
        if (auto changed = db.update(kOwnTable, values, QStringLiteral("id=?"), {id}); !changed.ok())
            return changed.error();
        return {};
    });
}

QFuture<Result<int>> TemplateDbHelper::moveFile(qint64 id, const QString& path)
{
    return run([id, path](SqliteDb& db) {
        return db.update(kOwnTable, {{QStringLiteral("path"), path}}, QStringLiteral("id=?"), {id});
    });
}

QFuture<int> TemplateDbHelper::remove(qint64 id)
{
    return deleteFile(id).then(QtFuture::Launch::Sync, Async::reported([](const Result<int>& deleted) {
                                   if (!deleted.ok())
                                       jLog(deleted.error().message);
                                   return 0;
                               }));
}

QFuture<Result<int>> TemplateDbHelper::deleteFile(qint64 id)
{
    return deleteById(id, TemplateSource::Create);
}

QFuture<Status> TemplateDbHelper::deleteFiles(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture(Status());
    // Well below SQLite's limit on bound parameters per statement.
    constexpr qsizetype kChunk = 500;
    jLog(QStringLiteral("delete from table_templateSet where id in (?, ...)"));
    return run([ids](SqliteDb& db) {
        return db.transaction([&]() -> Status {
            for (qsizetype from = 0; from < ids.size(); from += kChunk) {
                const QList<qint64> chunk = ids.mid(from, kChunk);
                QVariantList args;
                for (const qint64 id : chunk)
                    args.append(id);
                const QString where = QStringLiteral("id in (%1)").arg(SqliteDb::placeholders(chunk.size()));
                if (auto deleted = db.remove(kOwnTable, where, args); !deleted.ok())
                    return deleted.error();
            }
            return {};
        });
    });
}

QFuture<Result<int>> TemplateDbHelper::deleteById(qint64 id, TemplateSource source)
{
    return run(
            [id, source](SqliteDb& db) { return db.remove(tableFor(source), QStringLiteral("id=?"), {id}); });
}

} // namespace orv
