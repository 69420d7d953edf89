#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

struct sqlite3;

namespace orv {

/// One row of a query, keyed by column name. NULL reads as a null QVariant, INTEGER as qint64,
/// REAL as double, TEXT as QString and BLOB as QByteArray.
using DbRow = QVariantMap;

/// A connection to one SQLite file through the C API. Not thread-safe: its owner keeps every call on
/// one thread. Every value reaches SQLite as a bound parameter; table and column names must be plain
/// identifiers and are refused otherwise.
class SqliteDb
{
public:
    /// Opens an existing file read-write, or creates it. The parent folder must exist. A file that is not
    /// a database is refused here and left untouched.
    [[nodiscard]] static Result<std::unique_ptr<SqliteDb>> open(const QString& path);

    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    [[nodiscard]] const QString& path() const { return m_path; }

    [[nodiscard]] Result<QList<DbRow>> query(const QString& sql, const QVariantList& args = {});

    /// Calls `onRow` for each result row in order; a failing `onRow` stops the walk and is the result.
    [[nodiscard]] Status forEachRow(const QString& sql,
                                    const QVariantList& args,
                                    const std::function<Status(const DbRow&)>& onRow);

    /// The same walk by position: `onColumns` once with the statement's column names, then `onRow` for
    /// each row with its values in that order, typed as in `DbRow`. Long listings resolve the columns they
    /// read once instead of looking each up by name in every row. The values are valid only during the call.
    [[nodiscard]] Status forEachRowAt(const QString& sql,
                                      const QVariantList& args,
                                      const std::function<void(const QStringList& names)>& onColumns,
                                      const std::function<Status(const QVariantList& values)>& onRow);

    [[nodiscard]] Status execute(const QString& sql, const QVariantList& args = {});

    /// Inserts one row; answers the new row id.
    [[nodiscard]] Result<qint64> insert(const QString& table, const QVariantMap& values);

    /// Answers the number of rows changed. `where` may hold "?" placeholders filled from `whereArgs`.
    [[nodiscard]] Result<int> update(const QString& table,
                                     const QVariantMap& values,
                                     const QString& where,
                                     const QVariantList& whereArgs);

    /// Answers the number of rows deleted.
    [[nodiscard]] Result<int>
    remove(const QString& table, const QString& where, const QVariantList& whereArgs);

    [[nodiscard]] Result<int> userVersion();
    [[nodiscard]] Status setUserVersion(int version);

    /// Runs `body` between BEGIN and COMMIT; a failing body, or a failing COMMIT, rolls everything back.
    [[nodiscard]] Status transaction(const std::function<Status()>& body);

    /// "?,?,?" with `count` placeholders, for IN lists.
    [[nodiscard]] static QString placeholders(qsizetype count);

private:
    SqliteDb(sqlite3* handle, QString path);

    [[nodiscard]] Error lastError(const QString& context) const;

    sqlite3* m_handle = nullptr;
    QString m_path;
};

} // namespace orv
