/*
 * Exercises the template catalogue, a SQLite file with one table for own sets and one for shared
 * ones, together with the set folders on disk. The fixture opens TemplateDbHelper on a temporary
 * data folder and waits for it, while raw() gives a second connection to prepare rows, triggers
 * and versions or to check what was written. Catalogue calls return futures, which wait() and
 * valueOf() unwrap by blocking. Tests of upgrades and refusals prepare the file before opening it,
 * and those that reopen reset m_db first. File paths in rows are resolved against the FileUtils
 * root set in SetUp.
 */
#include "store/template_db_helper.h"

#include "base/time_utils.h"
#include "store/file_utils.h"
#include "store/sqlite_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Blocks the test thread until the future is done and returns a copy of its result. No event loop
// runs meanwhile, so it suits futures that finish without one, as those of the catalogue do.
template <typename T>
T wait(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

// For calls that are expected to succeed. An error is recorded as a test failure with its message
// and replaced by a default T, so the test goes on with, say, an empty list. For a T that is
// itself an optional, an absent row is a success and comes back as an empty optional.
template <typename T>
T valueOf(QFuture<Result<T>> future)
{
    auto result = wait(std::move(future));
    // gtest evaluates the streamed text on failure alone, so error() is not called on a good
    // result.
    EXPECT_TRUE(result.ok()) << result.error().message.toStdString();
    return result.ok() ? std::move(result).value() : T();
}

// Keeps the order of the records, so comparing with a list checks the sorting as well as the
// contents.
QList<qint64> idsOf(const auto& records)
{
    QList<qint64> ids;
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

class TemplateDbHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The root is static and would otherwise still point into the folder of the previous test.
        FileUtils::setRoot(m_dir.filePath(QStringLiteral("Documents")));
        FileUtils::init();
    }

    // Two levels deep and not created here: the helper has to make the folders itself, unless
    // raw() came first.
    [[nodiscard]] QString folder() const { return m_dir.filePath(QStringLiteral("data/Orvelle")); }

    [[nodiscard]] QString dbPath() const
    {
        return folder() + QLatin1Char('/') + QLatin1String(TemplateDbHelper::kFileName);
    }

    // The new helper is built before the assignment destroys the old one, so for a moment both
    // would have the file open. Tests that reopen the catalogue therefore call m_db.reset()
    // beforehand.
    TemplateDbHelper& open()
    {
        m_db = std::make_unique<TemplateDbHelper>(folder());
        const Status status = wait(m_db->opened());
        EXPECT_TRUE(status.ok()) << status.error().message.toStdString();
        return *m_db;
    }

    // A second connection, as another tool would open the file.
    [[nodiscard]] std::unique_ptr<SqliteDb> raw() const
    {
        // SQLite does not create missing folders, and some tests come here before a helper has
        // run.
        QDir().mkpath(folder());
        auto db = SqliteDb::open(dbPath());
        EXPECT_TRUE(db.ok());
        return db.ok() ? std::move(db).value() : nullptr;
    }

    // The path "0" is the top level. Both times default to the id, so a higher id counts as newer
    // and newest-first lists run down the ids. With `created` given, as in set(20, "A", 500), the
    // creation time is 500 and the other time stays 20.
    static TemplateFile set(qint64 id, const QString& path = QStringLiteral("0"), qint64 created = 0)
    {
        return TemplateFile::createTemplateSet(
                id, QStringLiteral("Set %1").arg(id), path, 400, 240, created ? created : id, id);
    }

    // `sId` is what entries inside the folder carry as their path, while `id` is the key of the
    // folder's own row.
    static TemplateFile folderEntry(const QString& sId, qint64 id, const QString& path = QStringLiteral("0"))
    {
        return TemplateFile::createDirectory(sId, id, QStringLiteral("Folder ") + sId, path, id, id);
    }

    // Many rows at once, in one transaction of a second connection.
    void fill(qint64 count, const std::function<TemplateFile(qint64)>& make)
    {
        auto other = raw();
        const Status status = other->transaction([&]() -> Status {
            // Ids run from 1 to `count`. The first insert that fails returns its error from the
            // callback, which rolls back the rows before it, so a listing is not tested against a
            // partly filled table.
            for (qint64 id = 1; id <= count; ++id) {
                if (auto inserted = other->insert(QStringLiteral("table_templateSet"), make(id).toDb());
                    !inserted.ok())
                    return inserted.error();
            }
            return {};
        });
        ASSERT_TRUE(status.ok()) << status.error().message.toStdString();
    }

    // Every write to the own table fails from now on, as on a full disk.
    void refuseWrites() const
    {
        // A save may reach the table by an insert or by an update, so both are blocked; deletes
        // and the shared table are not. The event name fills both places of %1, as in
        // "refuse_insert before insert". Each raw() connection closes at the end of its statement.
        for (const char* event : {"insert", "update"}) {
            ASSERT_TRUE(
                    raw()->execute(QStringLiteral("create trigger refuse_%1 before %1 on table_templateSet "
                                                  "begin select raise(abort, 'refused'); end")
                                           .arg(QLatin1String(event)))
                            .ok());
        }
    }

    void allowWrites() const
    {
        for (const char* event : {"insert", "update"})
            ASSERT_TRUE(
                    raw()->execute(QStringLiteral("drop trigger refuse_%1").arg(QLatin1String(event))).ok());
    }

    // A file under the documents folder, made `ageSecs` seconds old.
    static void touch(const QString& relative, int ageSecs = 0)
    {
        // The path has to resolve, that is, lie under the program's own folder below the root,
        // because the optional is used unchecked.
        const QString path = *FileUtils::getFile(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The byte must be written before the time is set; a write at closing would make the file
        // new again.
        file.flush();
        if (ageSecs > 0)
            file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs),
                             QFileDevice::FileModificationTime);
    }

    static bool exists(const QString& relative) { return QFileInfo::exists(*FileUtils::getFile(relative)); }

    // saveTemplateFile answers with a bool and is false for an id already present, so each id can
    // be inserted once per test.
    void insert(TemplateDbHelper& db, const TemplateFile& file)
    {
        ASSERT_TRUE(wait(db.saveTemplateFile(file))) << file.id;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the database is closed by the time its
    // folder is deleted.
    std::unique_ptr<TemplateDbHelper> m_db;
};

TEST_F(TemplateDbHelperTest, NewFileGetsBothTablesAndVersion2)
{
    open();
    // Closes the helper first, so that what is checked is the stored file.
    m_db.reset();
    auto db = raw();
    EXPECT_EQ(*db->userVersion(), 2);

    struct Column
    {
        const char* name;
        const char* type;
        const char* defaultValue;
    };

    // The column definitions of the stored file, in order.
    const Column common[] = {
            {"id", "INTEGER", nullptr},
            {"name", "TEXT", "''"},
            {"width", "INTEGER", "0"},
            {"height", "INTEGER", "0"},
            {"type", "INTEGER", "0"},
            {"tm_create", "INTEGER", "0"},
            {"tm_update", "INTEGER", "0"},
            {"thumbnail", "TEXT", "''"},
            {"page_size", "INTEGER", "1"},
            {"templates", "BLOB", "null"},
            {"save_local", "INTEGER", "0"},
            {"tm_open", "INTEGER", "0"},
            {"tm_count", "INTEGER", "0"},
    };
    // The own table adds three columns about folders, the shared one two about sharing. With the
    // 13 common columns that makes 16 and 15.
    const std::vector<Column> own = {
            {"path", "TEXT", "'0'"}, {"dir", "INTEGER(1)", "0"}, {"sId", "TEXT", "''"}};
    const std::vector<Column> share = {{"tm_share_type", "INTEGER", "0"}, {"tm_is_opened", "INTEGER", "0"}};
    for (const auto& [table, extra] :
         {std::pair{"table_templateSet", own}, std::pair{"table_templateSet_share", share}}) {
        SCOPED_TRACE(table);
        std::vector<Column> expected(std::begin(common), std::end(common));
        expected.insert(expected.end(), extra.begin(), extra.end());
        auto rows = db->query(QStringLiteral("select name, type, dflt_value, pk from pragma_table_info(?)"),
                              {QString::fromLatin1(table)});
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->size(), static_cast<qsizetype>(expected.size()));
        for (qsizetype i = 0; i < rows->size(); ++i) {
            const DbRow& row = rows->at(i);
            EXPECT_EQ(row.value(QStringLiteral("name")).toString(), QLatin1String(expected[i].name));
            EXPECT_EQ(row.value(QStringLiteral("type")).toString(), QLatin1String(expected[i].type));
            // A column without a default gives NULL, read as an empty string; the nullptr in the
            // table above becomes an empty string too, so the two match.
            EXPECT_EQ(row.value(QStringLiteral("dflt_value")).toString(),
                      QLatin1String(expected[i].defaultValue));
            EXPECT_EQ(row.value(QStringLiteral("pk")).toInt(), i == 0 ? 1 : 0);
        }
    }
}

TEST_F(TemplateDbHelperTest, CallsMadeWhileTheOpenRunsWaitForIt)
{
    TemplateDbHelper db(folder());
    // Neither call waits for opened(). The listing has to show the row, so the calls must run
    // after the open and in the order they were made.
    auto saved = db.saveTemplateFile(set(1));
    auto listed = db.getAllSetsByOffset();
    EXPECT_TRUE(wait(saved));
    EXPECT_EQ(idsOf(valueOf(std::move(listed))), QList<qint64>{1});
    EXPECT_TRUE(wait(db.opened()).ok());
}

// A thread that blocks on a future must not run the queued statement itself, ahead of the open and beside
// the worker's connection.
TEST_F(TemplateDbHelperTest, BlockingOnAFutureRightAfterOpeningKeepsCallOrder)
{
    TemplateDbHelper db(folder());
    const Result<TemplateFile> saved = db.save(set(1)).result();
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_EQ(idsOf(valueOf(db.getAllSetsByOffset())), QList<qint64>{1});
}

TEST_F(TemplateDbHelperTest, OwnLibraryListsNewestFirstPageByPageWithFolders)
{
    TemplateDbHelper& db = open();
    // Every fiftieth id is a folder: 50, 100, 150 and 200. The remaining 226 are sets.
    fill(230,
         [](qint64 id) { return id % 50 == 0 ? folderEntry(QStringLiteral("f%1").arg(id), id) : set(id); });

    const auto first = valueOf(db.getAllSetsByOffset());
    ASSERT_EQ(first.size(), TemplateDbHelper::kPageRows);
    EXPECT_EQ(first.first().id, 230);
    // The first page runs from 230 down to 131, which is 100 rows.
    EXPECT_EQ(first.last().id, 131);
    // Skipping the 200 newest rows leaves ids 30 to 1, a last page shorter than the others.
    const auto last = valueOf(db.getAllSetsByOffset(TemplateSource::Create, 200));
    ASSERT_EQ(last.size(), 30);
    EXPECT_EQ(last.first().id, 30);
    EXPECT_EQ(idsOf(first).count(200), 1) << "folder rows are part of the list";
}

TEST_F(TemplateDbHelperTest, RecentListHoldsTenMostRecentlyOpenedTemplatesWithoutFolders)
{
    TemplateDbHelper& db = open();
    for (qint64 id = 1; id <= 12; ++id) {
        insert(db, set(id));
        // Since 7 and 12 have no common factor, ids 1 to 12 give twelve different remainders: id 1
        // gives 7, id 2 gives 2, id 12 gives 0. The open times are therefore free of ties and do
        // not follow the ids, so a list sorted by id would fail the check below.
        EXPECT_EQ(valueOf(db.updateById(id, 1000 + (id * 7) % 12)), 1);
    }
    insert(db, folderEntry(QStringLiteral("f"), 99));
    // The latest time of all goes to a folder, which would lead the list if folders were not left
    // out.
    EXPECT_EQ(valueOf(db.updateById(99, 5000)), 1);
    // An unknown id is not an error; the count of changed rows is simply 0.
    EXPECT_EQ(valueOf(db.updateById(12345, 5000)), 0);

    const auto recent = valueOf(db.getAllSetsByOpenTime());
    // Twelve templates have been opened, so the limit cuts off the two oldest.
    ASSERT_EQ(recent.size(), TemplateDbHelper::kRecentRows);
    EXPECT_FALSE(idsOf(recent).contains(99));
    for (qsizetype i = 1; i < recent.size(); ++i)
        EXPECT_GT(*recent[i - 1].tm_open, *recent[i].tm_open);
}

TEST_F(TemplateDbHelperTest, FoldersAreListedMovedRenamedAndDeletedWithTheirContents)
{
    // Pinned so that the update time written by the rename can be checked: 1700000000000000
    // microseconds are 1700000000000 milliseconds.
    TimeUtils::ScopedClock clock(1700000000000000);
    TemplateDbHelper& db = open();
    // The tree: folder A at the top holds folder B and sets 20 and 21; B holds set 22. Set 23
    // starts at the top level and is moved into B below.
    insert(db, folderEntry(QStringLiteral("A"), 10));
    insert(db, folderEntry(QStringLiteral("B"), 11, QStringLiteral("A")));
    insert(db, set(20, QStringLiteral("A"), 500));
    insert(db, set(21, QStringLiteral("A"), 700));
    insert(db, set(22, QStringLiteral("B")));
    insert(db, set(23));
    // Gives set 22 a folder on disk, so that the deletion at the end can be seen there as well.
    ASSERT_TRUE(FileUtils::createTemplateSetDir(22));

    // Folders come before sets, although B with its time of 11 is the oldest entry. The sets
    // follow newest first: 21 was created at 700, 20 at 500.
    EXPECT_EQ(idsOf(valueOf(db.getTemplateFileListByPath(QStringLiteral("A")))), (QList<qint64>{11, 21, 20}));
    // The flag narrows the listing: true gives folders, false gives sets, and leaving it out gives
    // both.
    EXPECT_EQ(idsOf(valueOf(db.getTemplateFileListByPath(QStringLiteral("A"), true))), QList<qint64>{11});
    EXPECT_EQ(idsOf(valueOf(db.getTemplateFileListByPath(QStringLiteral("A"), false))),
              (QList<qint64>{21, 20}));
    EXPECT_TRUE(valueOf(db.getTemplateFileListByPath(QStringLiteral("A"))).first().dir);

    EXPECT_EQ(valueOf(db.moveFile(23, QStringLiteral("B"))), 1);
    // The listing over several folders has another order: 22 comes before the newer 23.
    EXPECT_EQ(idsOf(valueOf(db.getTemplateFileListByPaths({QStringLiteral("B")}))), (QList<qint64>{22, 23}));

    const QString typed = QStringLiteral("It's \"ours\", drop table x; --");
    ASSERT_TRUE(wait(db.renameFileNameById(10, typed)).ok());
    const auto renamed = valueOf(db.getTemplateSetById(10));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, typed);
    EXPECT_EQ(renamed->tm_update, 1700000000000);

    // Deleting folder A takes everything below it, as the library does: collect level by level.
    QList<qint64> doomed{10};
    QStringList level{QStringLiteral("A")};
    while (!level.isEmpty()) {
        const auto entries = valueOf(db.getTemplateFileListByPaths(level));
        level.clear();
        for (const TemplateFile& entry : entries) {
            doomed.append(entry.id);
            if (entry.dir)
                level.append(entry.sId);
            else
                FileUtils::deleteTemplateDirectory(entry.id);
        }
    }
    // Deletes the collected rows in one call. This call does not look for children, so an id left
    // out of the list would stay behind as an entry in a folder that is gone.
    ASSERT_TRUE(wait(db.deleteFiles(doomed)).ok());
    EXPECT_TRUE(valueOf(db.getAllSetsByOffset()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(*FileUtils::getFile(FileUtils::getTemplateSetDirPath(22))));
    // Empty lists are valid input: no folders give no entries, and deleting nothing succeeds.
    EXPECT_TRUE(valueOf(db.getTemplateFileListByPaths({})).isEmpty());
    EXPECT_TRUE(wait(db.deleteFiles({})).ok());
}

TEST_F(TemplateDbHelperTest, FolderIdsWithQuotesAndSqlAreMatchedExactly)
{
    TemplateDbHelper& db = open();
    // Written into a statement between quotes, this id would turn the condition into x or 1=1 and
    // match every row. Set 3 lies in folder "x" to show up if the id were cut at its quote.
    const QString sId = QStringLiteral("x' or '1'='1");
    insert(db, folderEntry(sId, 1));
    insert(db, set(2, sId));
    insert(db, set(3, QStringLiteral("x")));
    EXPECT_EQ(idsOf(valueOf(db.getTemplateFileListByPath(sId))), QList<qint64>{2});
    // A folder id that does not exist adds nothing and does not disturb the match of the other.
    EXPECT_EQ(idsOf(valueOf(db.getTemplateFileListByPaths({sId, QStringLiteral("nope")}))), QList<qint64>{2});
}

TEST_F(TemplateDbHelperTest, PrintCountIsStored)
{
    TemplateDbHelper& db = open();
    insert(db, set(5));
    EXPECT_EQ(valueOf(db.updateByPrintCount(5, 37)), 1);
    EXPECT_EQ(valueOf(db.getTemplateSetById(5))->tm_count, 37);
    EXPECT_EQ(valueOf(db.updateByPrintCount(6, 1)), 0);
    // Reading an id without a row succeeds with an empty optional. valueOf() would report a
    // failure if it were an error.
    EXPECT_FALSE(valueOf(db.getTemplateSetById(6)));
}

TEST_F(TemplateDbHelperTest, SaveReplacesTheRowAndAFailedSaveKeepsTheOldOne)
{
    TemplateDbHelper& db = open();
    TemplateFile entry = set(7);
    // set() gives an entry one page, which front() relies on. The element added here makes the
    // comparison below cover page contents and not just the plain columns.
    entry.templates.front().elements.resize(1);
    entry.templates.front().elements.front().type = 1;
    ASSERT_TRUE(wait(db.save(entry)).ok());
    entry.name = QStringLiteral("Renamed");
    // The same id again: save() replaces the row, where saveTemplateFile() further down refuses
    // it.
    ASSERT_TRUE(wait(db.save(entry)).ok());
    const auto stored = valueOf(db.getTemplateSetById(7));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Renamed"));
    EXPECT_TRUE(stored->sameStoredFields(entry));

    // Any failing write (disk full, a damaged index) stands in for these triggers.
    for (const char* event : {"insert", "update"}) {
        // The trigger looks for the name "boom", so other writes to the table still work. The
        // message "refused" has to come through in the error returned to the caller.
        ASSERT_TRUE(raw()->execute(QStringLiteral(
                                           "create trigger refuse_%1 before %1 on table_templateSet "
                                           "when new.name = 'boom' begin select raise(abort, 'refused'); end")
                                           .arg(QLatin1String(event)))
                            .ok());
    }
    entry.name = QStringLiteral("boom");
    const auto failed = wait(db.save(entry));
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("refused")));
    EXPECT_EQ(valueOf(db.getTemplateSetById(7))->name, QStringLiteral("Renamed"));
    // The cast picks the save() overload for a TemplateSet, which must leave the old row in place
    // just as the one for a TemplateFile does.
    EXPECT_FALSE(wait(db.save(static_cast<const TemplateSet&>(entry))).ok());
    EXPECT_EQ(valueOf(db.getTemplateSetById(7))->name, QStringLiteral("Renamed"));

    EXPECT_FALSE(wait(db.saveTemplateFile(set(7)))) << "an id already present";
    // The 0 is no row count: the call gives the same answer for a row that was there and, two
    // lines on, for one that was not. deleteById() is the call that counts rows.
    EXPECT_EQ(wait(db.remove(7)), 0);
    EXPECT_FALSE(valueOf(db.getTemplateSetById(7)));
    EXPECT_EQ(wait(db.remove(7)), 0);
}

TEST_F(TemplateDbHelperTest, SavingAnEditedSetKeepsTheStoredPrintCount)
{
    TemplateDbHelper& db = open();
    TemplateFile entry = set(9);
    entry.tm_count = 3;
    // A new entry takes the count it brings.
    const auto first = wait(db.saveEdited(entry));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->tm_count, 3);
    // The print page counts 40 more while the editor still holds 3.
    ASSERT_TRUE(wait(db.updateByPrintCount(9, 43)).ok());
    entry.name = QStringLiteral("Edited");
    const auto saved = wait(db.saveEdited(entry));
    ASSERT_TRUE(saved.ok());
    // The returned set carries the stored count and not the editor's 3, so a caller that goes on
    // with this object does not bring the old number back.
    EXPECT_EQ(saved->tm_count, 43);
    const auto stored = valueOf(db.getTemplateSetById(9));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Edited"));
    EXPECT_EQ(stored->tm_count, 43);

    refuseWrites();
    entry.name = QStringLiteral("Lost");
    EXPECT_FALSE(wait(db.saveEdited(entry)).ok());
    // The failed save has to leave the name, as well as the count, as the last good save wrote it.
    EXPECT_EQ(valueOf(db.getTemplateSetById(9))->name, QStringLiteral("Edited"));
}

// One save of a catalogue that a newer version had written wiped every column this version does not know:
// the row was deleted and inserted again with the known columns only.
TEST_F(TemplateDbHelperTest, SavesKeepTheColumnsANewerVersionAdded)
{
    {
        TemplateDbHelper& db = open();
        ASSERT_TRUE(wait(db.save(set(7))).ok());
        ASSERT_TRUE(wait(db.save(static_cast<const TemplateSet&>(set(8)), TemplateSource::ShareToMe)).ok());
        // The helper is closed before the tables change, so the new columns are there when it next
        // opens the file.
        m_db.reset();
        auto other = raw();
        for (const char* table : {"table_templateSet", "table_templateSet_share"}) {
            // Imitates a newer version: an extra column in both tables, filled with a value
            // derived from the id ("r7" and "r8"), so that a lost value can be told from the
            // column's empty default.
            ASSERT_TRUE(other->execute(QStringLiteral("alter table %1 add 'cloud_rev' TEXT default ''")
                                               .arg(QLatin1String(table)))
                                .ok());
            ASSERT_TRUE(
                    other->execute(
                                 QStringLiteral("update %1 set cloud_rev='r'||id").arg(QLatin1String(table)))
                            .ok());
        }
        ASSERT_TRUE(other->setUserVersion(3).ok());
    }
    // Version 3 is above the helper's own 2, but the columns it knows are all there, so the open
    // has to succeed.
    TemplateDbHelper& db = open();

    struct Case
    {
        const char* name;
        std::function<bool(const QString& name)> save;
        const char* table;
        qint64 id;
    };

    // Covers the different ways a row gets saved. Whichever is taken, the row must be changed in
    // place; deleting and inserting it would reset cloud_rev to its default.
    const Case cases[] = {
            {"library entry",
             [&](const QString& name) {
                 TemplateFile entry = set(7);
                 entry.name = name;
                 return wait(db.save(entry)).ok();
             },
             "table_templateSet",
             7},
            {"edited set",
             [&](const QString& name) {
                 TemplateFile entry = set(7);
                 entry.name = name;
                 return wait(db.saveEdited(entry)).ok();
             },
             "table_templateSet",
             7},
            {"print settings",
             [&](const QString& name) {
                 // Assigning to a TemplateSet drops the folder part of the entry and selects the
                 // other save() overload.
                 TemplateSet entry = set(7);
                 entry.name = name;
                 return wait(db.save(entry)).ok();
             },
             "table_templateSet",
             7},
            {"shared set",
             [&](const QString& name) {
                 TemplateSet entry = set(8);
                 entry.name = name;
                 return wait(db.save(entry, TemplateSource::ShareToMe)).ok();
             },
             "table_templateSet_share",
             8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is saved as the set's name, so the check below also shows that this very
        // save reached the row.
        ASSERT_TRUE(c.save(QString::fromLatin1(c.name)));
        const auto rows = raw()->query(
                QStringLiteral("select name, cloud_rev from %1 where id=?").arg(QLatin1String(c.table)),
                {c.id});
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->first().value("name").toString(), QString::fromLatin1(c.name));
        // For set 7 this expects "r7", the value written before the helper opened the file.
        EXPECT_EQ(rows->first().value("cloud_rev").toString(), QStringLiteral("r%1").arg(c.id));
    }
    // A new entry takes the newer column's default and reads like any other; the version stays.
    ASSERT_TRUE(wait(db.save(set(9))).ok());
    EXPECT_EQ(valueOf(db.getTemplateSetById(9))->name, QStringLiteral("Set 9"));
    EXPECT_EQ(*raw()->userVersion(), 3);
}

// A save used to delete the old thumbnail before its row was written: a failed save, or a kill before the
// commit, left the row naming a file that was gone.
TEST_F(TemplateDbHelperTest, OldFilesGoOnlyOnceNoRowNamesThem)
{
    TemplateDbHelper& db = open();
    const QString folder = FileUtils::getTemplateSetDirPath(5);
    const QString thumb1 = folder + QStringLiteral("/thumb_1.png");
    const QString thumb2 = folder + QStringLiteral("/thumb_2.png");
    const QString file1 = folder + QStringLiteral("/v_5Set 5.vtemplate");
    const QString file2 = folder + QStringLiteral("/v_5Set 5_1.vtemplate");
    const QString picture = QStringLiteral("Velmora/file/data.png");
    for (const QString& path : {thumb1, thumb2, file1, file2, picture})
        touch(path);
    // The first row names thumb_1 and file 1. The later saves move it to other files one step at a
    // time, and after each step the test looks at which files are left.
    TemplateFile entry = set(5);
    entry.thumbnail = thumb1;
    entry.templateFilePath = file1;
    ASSERT_TRUE(wait(db.save(entry)).ok());

    // A save that fails leaves the row and both of its files as they were.
    refuseWrites();
    entry.thumbnail = thumb2;
    entry.templateFilePath = file2;
    EXPECT_FALSE(wait(db.saveEdited(entry)).ok());
    EXPECT_TRUE(exists(thumb1) && exists(file1));
    allowWrites();

    // Once the row names the new files, the old ones go, but not a thumbnail a shared row still names.
    TemplateSet shared = set(5);
    // A row in the other table, with the same set id, that also names the first thumbnail.
    shared.thumbnail = thumb1;
    ASSERT_TRUE(wait(db.save(shared, TemplateSource::ShareToMe)).ok());
    ASSERT_TRUE(wait(db.saveEdited(entry)).ok());
    // The own row has let go of thumb_1 and file 1. The shared row still names the thumbnail,
    // which stays; no row names the file, which goes.
    EXPECT_TRUE(exists(thumb1));
    EXPECT_FALSE(exists(file1));
    EXPECT_TRUE(exists(thumb2) && exists(file2));

    // Only the kinds of file a save writes, in the set's own folder, are ever removed.
    entry.thumbnail = picture;
    ASSERT_TRUE(wait(db.save(entry)).ok());
    EXPECT_FALSE(exists(thumb2));
    entry.thumbnail = thumb1;
    // Now the row lets go of the picture and of file 2. The picture stays, because it is not in
    // the set's folder, and file 2 goes, although no new file has taken its place.
    entry.templateFilePath.reset();
    ASSERT_TRUE(wait(db.save(entry)).ok());
    EXPECT_TRUE(exists(picture));
    EXPECT_FALSE(exists(file2));
}

TEST_F(TemplateDbHelperTest, SweepRemovesWhatSavesCutShortLeftInItsSetsFolders)
{
    {
        TemplateDbHelper& db = open();
        TemplateFile entry = set(5);
        entry.thumbnail = FileUtils::getTemplateSetDirPath(5) + QStringLiteral("/thumb_3.png");
        entry.templateFilePath = FileUtils::getTemplateSetDirPath(5) + QStringLiteral("/v_5Set 5.vtemplate");
        ASSERT_TRUE(wait(db.save(entry)).ok());
        // The sweep goes by the age of files against the start of the helper, so the helper has to
        // start again after this set-up.
        m_db.reset();
    }

    struct File
    {
        const char* path;
        bool kept;
    };

    // Left by an earlier run, an hour ago.
    const File files[] = {
            {"Velmora/tempaltes/t5/thumb_3.png", true},
            {"Velmora/tempaltes/t5/v_5Set 5.vtemplate", true},
            {"Velmora/tempaltes/t5/thumb_4.png", false},
            {"Velmora/tempaltes/t5/v_5Set 5_1.vtemplate", false},
            {"Velmora/tempaltes/t5/thumb_4.png.Ab12Cd", false},
            {"Velmora/tempaltes/t5/image1700000000000.png", true},
            {"Velmora/tempaltes/t5/_5.png", true},
            // No row names this set: its files may be all that is left of it.
            {"Velmora/tempaltes/t6/thumb_1.png", true},
    };
    // An hour puts the files clearly before the start of the helper opened next.
    for (const File& f : files)
        touch(QString::fromLatin1(f.path), 3600);
    TemplateDbHelper& db = open();
    EXPECT_EQ(valueOf(db.sweepOrphans()), 3);
    for (const File& f : files)
        EXPECT_EQ(exists(QString::fromLatin1(f.path)), f.kept) << f.path;

    // A file made since the start belongs to a save still running.
    touch(QStringLiteral("Velmora/tempaltes/t5/thumb_9.png"));
    EXPECT_EQ(valueOf(db.sweepOrphans()), 0);
    EXPECT_TRUE(exists(QStringLiteral("Velmora/tempaltes/t5/thumb_9.png")));
}

// A documents root given relative to the working folder names the same files as its absolute form: the
// files the rows name stay, only the orphan goes.
TEST_F(TemplateDbHelperTest, SweepWithARelativeDocumentsRootKeepsTheFilesTheRowsName)
{
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. The guard restores it even when an ASSERT
    // leaves the test early, so later tests are not affected and the temporary folder can be
    // removed.
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    FileUtils::setRoot(QStringLiteral("Documents"));
    const QString setFolder = FileUtils::getTemplateSetDirPath(5);
    {
        // The paths go into the row relative to the documents root, which is itself relative here.
        // The sweep has to bring both forms together before it compares names.
        TemplateDbHelper& db = open();
        TemplateFile entry = set(5);
        entry.thumbnail = setFolder + QStringLiteral("/thumb_3.png");
        entry.templateFilePath = setFolder + QStringLiteral("/v_5Set 5.vtemplate");
        ASSERT_TRUE(wait(db.save(entry)).ok());
        m_db.reset();
    }
    touch(setFolder + QStringLiteral("/thumb_3.png"), 3600);
    touch(setFolder + QStringLiteral("/v_5Set 5.vtemplate"), 3600);
    touch(setFolder + QStringLiteral("/thumb_4.png"), 3600);

    // Looked up through the absolute path, not the way the program names them.
    const auto onDisk = [this](const char* name) {
        return QFileInfo::exists(
                m_dir.filePath(QStringLiteral("Documents/Velmora/tempaltes/t5/") + QLatin1String(name)));
    };
    TemplateDbHelper& db = open();
    // Three aged files, two of them named by the row, leave one to remove. A count of 3 would mean
    // that the row's names had not been matched.
    EXPECT_EQ(valueOf(db.sweepOrphans()), 1);
    EXPECT_TRUE(onDisk("thumb_3.png"));
    EXPECT_TRUE(onDisk("v_5Set 5.vtemplate"));
    EXPECT_FALSE(onDisk("thumb_4.png"));

    // A save that replaces the thumbnail removes the one it no longer names, with the root still relative.
    TemplateFile entry = set(5);
    entry.thumbnail = setFolder + QStringLiteral("/thumb_5.png");
    entry.templateFilePath = setFolder + QStringLiteral("/v_5Set 5.vtemplate");
    touch(*entry.thumbnail);
    ASSERT_TRUE(wait(db.save(entry)).ok());
    EXPECT_FALSE(onDisk("thumb_3.png"));
    EXPECT_TRUE(onDisk("thumb_5.png"));
    // Closes the catalogue while the working folder is still the one the relative root depends on;
    // the guard changes it back right after.
    m_db.reset();
}

TEST_F(TemplateDbHelperTest, SharedSetsAreKeptApartByShareType)
{
    TemplateDbHelper& db = open();
    ASSERT_TRUE(wait(db.save(set(1), TemplateSource::ShareToMe)).ok());
    ASSERT_TRUE(wait(db.save(set(2), TemplateSource::ShareFromMe)).ok());
    ASSERT_TRUE(wait(db.save(set(3), TemplateSource::ShareToMe)).ok());

    const auto toMe = valueOf(db.getAllSetsByOffset(TemplateSource::ShareToMe));
    // Both shared kinds use one table. The ids 3 and 1 without 2 show that the listing filters by
    // kind, newest first.
    EXPECT_EQ(idsOf(toMe), (QList<qint64>{3, 1}));
    EXPECT_EQ(toMe.first().tm_share_type, 1);
    EXPECT_EQ(toMe.first().tm_is_opened, false);
    EXPECT_EQ(idsOf(valueOf(db.getAllSetsByOffset(TemplateSource::ShareFromMe))), QList<qint64>{2});
    // Shared sets must not appear in the own library, which has a table of its own.
    EXPECT_TRUE(valueOf(db.getAllSetsByOffset()).isEmpty());
    EXPECT_EQ(valueOf(db.deleteById(1, TemplateSource::ShareToMe)), 1);
    EXPECT_EQ(idsOf(valueOf(db.getAllSetsByOffset(TemplateSource::ShareToMe))), QList<qint64>{3});
}

TEST_F(TemplateDbHelperTest, SetSavedWithoutItsTimesIsListedAsMadeNow)
{
    // In microseconds, hence the factor 1000. The first literal is already too large for an int,
    // so the product is computed in 64 bits.
    const TimeUtils::ScopedClock clock(1800000000000 * 1000);
    TemplateDbHelper& db = open();
    ASSERT_TRUE(wait(db.save(set(1))).ok());
    // The two empty values are the set's times, as for a set that arrives without them.
    TemplateSet fromCloud =
            TemplateSet::create(2, QStringLiteral("from the cloud"), 400, 240, std::nullopt, std::nullopt);
    const auto saved = wait(db.save(fromCloud, TemplateSource::Create));
    ASSERT_TRUE(saved.ok());
    // The times are filled in on the returned set too, so the caller sees what was stored.
    EXPECT_EQ(saved->tm_update, 1800000000000);

    const auto listed = valueOf(db.getAllSetsByOffset());
    // Set 1 has the time 1, so the set stamped with the current time comes first. With a time of 0
    // it would have gone to the end of the list.
    ASSERT_EQ(idsOf(listed), (QList<qint64>{2, 1}));
    EXPECT_EQ(listed.first().tm_create, 1800000000000);
    EXPECT_EQ(listed.first().tm_update, 1800000000000);
}

TEST_F(TemplateDbHelperTest, UnreadableRowsAreSkippedAndTheRestStillList)
{
    TemplateDbHelper& db = open();
    // Enough rows for the long-listing path as well as the short one.
    fill(300, [](qint64 id) { return set(id); });
    auto other = raw();
    // Row 2 gets JSON that breaks off after a key. Row 299 below gets valid JSON with no page in
    // it, which counts as unreadable as well.
    ASSERT_TRUE(other->execute(QStringLiteral("update table_templateSet set templates=? where id=2"),
                               {QByteArray("[{\"id\":")})
                        .ok());
    ASSERT_TRUE(
            other->execute(QStringLiteral("update table_templateSet set templates='[]' where id=299")).ok());

    const auto all = idsOf(valueOf(db.getTemplateFileListByPath(QStringLiteral("0"))));
    // 300 rows less the two unreadable ones.
    EXPECT_EQ(all.size(), 298);
    EXPECT_FALSE(all.contains(2));
    EXPECT_FALSE(all.contains(299));
    EXPECT_EQ(all.first(), 300);
    const auto newest = idsOf(valueOf(db.getAllSetsByOffset()));
    // The page covers rows 300 to 201 and loses 299. It is not topped up from the next page, so a
    // listing may hold fewer than kPageRows although more rows follow; a caller that pages must
    // not take a short page for the last one.
    EXPECT_EQ(newest.size(), 99);
    EXPECT_EQ(newest.mid(0, 3), (QList<qint64>{300, 298, 297}));
    // Reading the damaged row alone gives an error, where a listing leaves it out and an absent
    // row gives an empty optional.
    EXPECT_FALSE(wait(db.getTemplateSetById(2)).ok());
}

// Listings read their rows by position; every listing must give the very sets a read of the same rows by
// column name gives, NULL columns and the shared table's missing folder columns included.
TEST_F(TemplateDbHelperTest, ListingsGiveTheSameSetsAsRowsReadByName)
{
    TemplateDbHelper& db = open();
    // Row 6 is a folder, so the comparison also covers `dir` and `sId`. Rows 2 and 3 are changed
    // below to hold NULLs and values other than the defaults.
    fill(6, [](qint64 id) { return id == 6 ? folderEntry(QStringLiteral("s6"), id) : set(id); });
    auto other = raw();
    // Columns an older or foreign writer left NULL.
    ASSERT_TRUE(other->execute(QStringLiteral("update table_templateSet set type=NULL, thumbnail=NULL, "
                                              "page_size=NULL, tm_open=NULL, tm_count=NULL, path=NULL, "
                                              "dir=NULL, save_local=NULL where id=2"))
                        .ok());
    ASSERT_TRUE(other->execute(QStringLiteral("update table_templateSet set thumbnail='t.png', tm_open=7, "
                                              "tm_count=1200, type=2 where id=3"))
                        .ok());
    ASSERT_TRUE(wait(db.save(set(11), TemplateSource::ShareToMe)).ok());
    ASSERT_TRUE(other->execute(QStringLiteral("update table_templateSet_share set thumbnail=NULL, "
                                              "tm_is_opened=1 where id=11"))
                        .ok());

    // Reads a whole table through the second connection into a map from id to row. This is the
    // yardstick for the listings: values are found by column name, whatever their position.
    const auto byName = [&](const QString& table) {
        QMap<qint64, DbRow> rows;
        const auto read = other->query(QStringLiteral("select * from %1").arg(table));
        EXPECT_TRUE(read.ok());
        for (const DbRow& row : read.value())
            rows.insert(row.value(QStringLiteral("id")).toLongLong(), row);
        return rows;
    };
    const auto ownRows = byName(QStringLiteral("table_templateSet"));
    const auto shareRows = byName(QStringLiteral("table_templateSet_share"));
    // Stands in for reading template files and finds none. No row in this test names such a file,
    // so both sides of the comparison take their pages from the row.
    const TemplateFileReader noFiles = [](const QString&) { return std::optional<QByteArray>(); };

    // Both modes read the columns by position, so each is compared with rows decoded in the same
    // mode.
    for (PageDecoding decoding : {PageDecoding::Now, PageDecoding::Deferred}) {
        const auto entries =
                valueOf(db.getTemplateFileListByPath(QStringLiteral("0"), std::nullopt, decoding));
        // The row whose path is NULL matches no folder; the listing by time below has it.
        ASSERT_EQ(entries.size(), 5);
        for (const TemplateFile& entry : entries) {
            SCOPED_TRACE(entry.id);
            const auto expected = TemplateFile::fromDb(ownRows.value(entry.id), noFiles, decoding);
            ASSERT_TRUE(expected.ok());
            EXPECT_TRUE(entry.sameStoredFields(*expected));
            EXPECT_EQ(entry.dir, expected->dir);
            EXPECT_EQ(entry.sId, expected->sId);
        }
        const auto sets = valueOf(db.getAllSetsByOffset(TemplateSource::Create, 0, decoding));
        // All six rows: the listing by time does not look at the path, so it includes row 2, and
        // it shows the folder too.
        ASSERT_EQ(sets.size(), 6);
        for (const TemplateSet& listed : sets) {
            SCOPED_TRACE(listed.id);
            const auto expected =
                    TemplateSet::fromDb(ownRows.value(listed.id), TemplateSource::Create, noFiles, decoding);
            ASSERT_TRUE(expected.ok());
            EXPECT_TRUE(listed.sameStoredFields(*expected));
        }
        const auto shared = valueOf(db.getAllSetsByOffset(TemplateSource::ShareToMe, 0, decoding));
        ASSERT_EQ(shared.size(), 1);
        const auto expected =
                TemplateSet::fromDb(shareRows.value(11), TemplateSource::ShareToMe, noFiles, decoding);
        ASSERT_TRUE(expected.ok());
        EXPECT_TRUE(shared.first().sameStoredFields(*expected));
        EXPECT_EQ(shared.first().tm_is_opened, true);
        // The shared table has no path column; the set has to come out with the top level, not
        // with an empty path.
        EXPECT_EQ(shared.first().path, QStringLiteral("0"));
    }
    const auto nulled = valueOf(db.getTemplateSetById(2));
    ASSERT_TRUE(nulled);
    // A NULL count reads as 0, while a NULL thumbnail or type stays absent.
    EXPECT_EQ(nulled->tm_count, 0);
    EXPECT_FALSE(nulled->thumbnail);
    EXPECT_FALSE(nulled->type);
}

TEST_F(TemplateDbHelperTest, PagesKeptInATemplateFileAreReadFromIt)
{
    TemplateDbHelper& db = open();
    TemplateFile stored = set(8);
    // The file gets two pages where the row saved below has one, so finding two pages proves that
    // they came from the file.
    stored.templates.push_back(Template::create(81, 400, 240, 1, 1));
    stored.templates.back().elements.resize(2);
    const QString relative =
            QStringLiteral("Velmora/tempaltes/t8/") + FileUtils::createTemplateFileName(8, stored.name, true);
    {
        QDir().mkpath(*FileUtils::getFile(QStringLiteral("Velmora/tempaltes/t8")));
        QFile file(*FileUtils::getFile(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored.toJsonText());
    }
    TemplateFile row = set(8);
    row.templateFilePath = relative;
    ASSERT_TRUE(wait(db.save(row)).ok());

    const auto read = valueOf(db.getTemplateSetById(8));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->templates.size(), 2u);
    EXPECT_EQ(read->templates.back().elements.size(), 2u);
    // Once the pages are loaded the set no longer names the file they came from.
    EXPECT_FALSE(read->templateFilePath);

    struct Case
    {
        const char* name;
        QString path;
    };

    // Neither a missing file nor a path leading outside the program's folders is read.
    const Case cases[] = {
            {"missing file", QStringLiteral("Velmora/tempaltes/t9/v_9gone.vtemplate")},
            {"outside", QStringLiteral("../../../etc/hostname")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateFile other = set(9);
        // Both cases save id 9, so the second replaces the row of the first. save() accepts the
        // path as it is; the check comes when the row is read.
        other.templateFilePath = c.path;
        ASSERT_TRUE(wait(db.save(other)).ok());
        const auto empty = valueOf(db.getTemplateSetById(9));
        ASSERT_TRUE(empty);
        // The read succeeds even so: the set reports the path it could not use and has one blank
        // page of its own size, which lets a caller tell a lost file from a set that is really
        // empty.
        EXPECT_EQ(empty->missingTemplateFile, c.path);
        ASSERT_EQ(empty->templates.size(), 1u);
        EXPECT_EQ(empty->templates.front().width, 400);
        EXPECT_TRUE(empty->templates.front().elements.empty());
    }
}

// A card reads the first page's column count from pages left undecoded, wherever the key sits and
// whatever the strings before it hold; text that is not a page list shows none.
TEST(FirstPageColumns, ReadFromUndecodedPagesLikeFromDecodedOnes)
{
    struct Case
    {
        const char* pages;
        std::optional<int> columns;
    };

    // The first case hides a colNum of 7 in an element and brackets in a string; the page's own 3
    // counts. A page without the key has 1 column, and of two equal keys the last wins. The value
    // must be written as an integer, so 2.0, "2" and null give none. Anything that makes the whole
    // text invalid gives none even after a good colNum: trailing text or comma, a cut-off string,
    // a bad escape, a leading zero or a raw tab.
    const Case cases[] = {
            {R"([{"id":1,"elements":[{"colNum":7,"contents":[{"content":"a\"}],{"}]}],"colNum":3}])", 3},
            {R"( [ { "colNum" : 2 , "elements" : [ ] } , { "colNum" : 5 } ] )", 2},
            {R"([{"id":1,"elements":[]}])", 1},
            {R"([{}])", 1},
            {R"([{"colNum":-1}])", -1},
            {R"([{"colNum":2,"colNum":4}])", 4},
            {R"([{"colNum":2.0}])", std::nullopt},
            {R"([{"colNum":"2"}])", std::nullopt},
            {R"([{"colNum":null}])", std::nullopt},
            {R"([{"elements":["x\u00e9\\",true,false,null,-0.5e+3,{"a":[[]]}],"colNum":6}])", 6},
            {R"([])", std::nullopt},
            {R"([1,{"colNum":2}])", std::nullopt},
            {R"({"colNum":2})", std::nullopt},
            {R"([{"colNum":2}] x)", std::nullopt},
            {R"([{"colNum":2},])", std::nullopt},
            {R"([{"elements":[{"content":"cut)", std::nullopt},
            {R"([{"elements":"bad \q escape","colNum":2}])", std::nullopt},
            {R"([{"colNum":02}])", std::nullopt},
            {"[{\"elements\":\"tab\there\",\"colNum\":2}]", std::nullopt},
            {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        TemplateSet set = TemplateSet::create(1, QStringLiteral("Set"), 400, 240, 1, 1);
        // The pages are placed on the set directly, so this test needs neither a catalogue nor a
        // file.
        set.undecodedPages = UndecodedPages{QByteArray(c.pages), false};
        EXPECT_EQ(set.firstPageColumns(), c.columns);
    }
}

TEST_F(TemplateDbHelperTest, DeferredListingsKeepPagesAsStoredUntilDecoded)
{
    TemplateDbHelper& db = open();
    // One set with its pages in the row (two columns), one with them in a template file.
    TemplateFile inRow = set(1);
    // Two columns and three elements differ from what set() gives, so later checks can tell these
    // pages from default ones.
    inRow.templates.front().colNum = 2;
    inRow.templates.front().elements.resize(3);
    ASSERT_TRUE(wait(db.save(inRow)).ok());
    TemplateFile inFile = set(2);
    inFile.templates.push_back(Template::create(21, 400, 240, 1, 1));
    const QString relative =
            QStringLiteral("Velmora/tempaltes/t2/") + FileUtils::createTemplateFileName(2, inFile.name, true);
    {
        QDir().mkpath(*FileUtils::getFile(QStringLiteral("Velmora/tempaltes/t2")));
        QFile file(*FileUtils::getFile(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(inFile.toJsonText());
    }
    // The row for set 2 is saved with one page of its own and the path of the file, which holds
    // two.
    TemplateFile fileRow = set(2);
    fileRow.templateFilePath = relative;
    ASSERT_TRUE(wait(db.save(fileRow)).ok());

    const auto listed =
            valueOf(db.getTemplateFileListByPath(QStringLiteral("0"), false, PageDecoding::Deferred));
    ASSERT_EQ(listed.size(), 2);
    // The entries are picked by id, so the test does not depend on the order of the listing.
    const TemplateFile& second = listed.at(0).id == 2 ? listed.at(0) : listed.at(1);
    const TemplateFile& first = listed.at(0).id == 1 ? listed.at(0) : listed.at(1);
    ASSERT_TRUE(first.undecodedPages && second.undecodedPages);
    // The column count is available without decoding the pages. For set 2 it is not, because the
    // listing left the file unread.
    EXPECT_EQ(first.firstPageColumns(), 2);
    EXPECT_FALSE(second.firstPageColumns()) << "needs the file";

    // Decoding changes the set it is given, so a copy is used; `first` and `second` are needed
    // undecoded further down.
    TemplateFile decoded = first;
    // decodePages() is static and takes no helper, so it can be called on a listed set without
    // going back to the catalogue.
    ASSERT_TRUE(TemplateDbHelper::decodePages(decoded).ok());
    EXPECT_FALSE(decoded.undecodedPages);
    EXPECT_TRUE(decoded.sameStoredFields(*valueOf(db.getTemplateSetById(1))));
    TemplateFile fromFile = second;
    ASSERT_TRUE(TemplateDbHelper::decodePages(fromFile).ok());
    EXPECT_EQ(fromFile.templates.size(), 2u);

    // Saving a set whose pages were never decoded writes them back as they were.
    TemplateFile renamed = first;
    renamed.name = QStringLiteral("Renamed");
    // This set has no decoded pages to write. If save() took that for an empty page list, the
    // three elements checked below would be lost.
    ASSERT_TRUE(wait(db.save(renamed)).ok());
    const auto reread = valueOf(db.getTemplateSetById(1));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->name, QStringLiteral("Renamed"));
    EXPECT_EQ(reread->templates.front().elements.size(), 3u);
    TemplateFile fileRenamed = second;
    fileRenamed.name = QStringLiteral("Renamed");
    ASSERT_TRUE(wait(db.save(fileRenamed)).ok());
    // Renaming must also keep the link to the file: both pages are still found through it.
    EXPECT_EQ(valueOf(db.getTemplateSetById(2))->templates.size(), 2u);

    const auto page = valueOf(db.getAllSetsByOffset(TemplateSource::Create, 0, PageDecoding::Deferred));
    ASSERT_EQ(page.size(), 2);
    EXPECT_TRUE(page.front().undecodedPages);
    // Without the argument a listing decodes its pages at once.
    EXPECT_FALSE(valueOf(db.getAllSetsByOffset()).front().undecodedPages);
}

// The 13 columns that both tables shared in version 1, without `path`, `dir` and `sId`. SQLite
// accepts the single-quoted names as column names here. Three tests build their older or
// incomplete tables from this text.
constexpr const char* kVersion1Columns =
        "'id' INTEGER primary key, 'name' TEXT default '', 'width' INTEGER default 0, "
        "'height' INTEGER default 0, 'type' INTEGER default 0, 'tm_create' INTEGER default 0, "
        "'tm_update' INTEGER default 0, 'thumbnail' TEXT default '', 'page_size' INTEGER default 1, "
        "'templates' BLOB default null, 'save_local' INTEGER default 0, 'tm_open' INTEGER default 0, "
        "'tm_count' INTEGER default 0";

TEST_F(TemplateDbHelperTest, Version1CatalogueGainsTheFolderColumns)
{
    {
        auto old = raw();
        const QString columns = QLatin1String(kVersion1Columns);
        ASSERT_TRUE(old->execute(QStringLiteral("create table table_templateSet (%1)").arg(columns)).ok());
        ASSERT_TRUE(old->execute(QStringLiteral(
                                         "create table table_templateSet_share (%1, 'tm_share_type' INTEGER "
                                         "default 0, 'tm_is_opened' INTEGER default 0)")
                                         .arg(columns))
                            .ok());
        const TemplateFile entry = set(3);
        // The cast calls the base class's toDb(), which leaves out the folder columns of
        // TemplateFile. The base row still has a path, which is removed because the version 1
        // table has no such column and the insert would fail.
        QVariantMap row = static_cast<const TemplateSet&>(entry).toDb();
        row.remove(QStringLiteral("path"));
        ASSERT_TRUE(old->insert(QStringLiteral("table_templateSet"), row).ok());
        ASSERT_TRUE(old->setUserVersion(1).ok());
    }
    TemplateDbHelper& db = open();
    // The old row is found at "0", so the upgrade gave it the top level as its path; without that
    // it would be in no folder's listing.
    const auto entries = valueOf(db.getTemplateFileListByPath(QStringLiteral("0")));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().id, 3);
    EXPECT_FALSE(entries.first().dir);
    EXPECT_EQ(entries.first().sId, QString());
    m_db.reset();
    EXPECT_EQ(*raw()->userVersion(), 2);
}

TEST_F(TemplateDbHelperTest, FailedUpgradeKeepsVersion1AndFailsTheOpen)
{
    {
        // The own table is a view: it reads as a version-1 table, but no column can be added to it.
        auto old = raw();
        ASSERT_TRUE(
                old->execute(QStringLiteral("create table stored (%1)").arg(QLatin1String(kVersion1Columns)))
                        .ok());
        ASSERT_TRUE(
                old->execute(QStringLiteral("create view table_templateSet as select * from stored")).ok());
        ASSERT_TRUE(old->setUserVersion(1).ok());
    }
    auto db = std::make_unique<TemplateDbHelper>(folder());
    EXPECT_FALSE(wait(db->opened()).ok());
    // The open failed, but the helper still answers calls, each with the reason for the failure
    // and not with an empty list.
    const auto listed = wait(db->getAllSetsByOffset());
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().message.contains(QStringLiteral("upgrade")));
    // Closes the helper's connection before the version is read from the file.
    db.reset();
    // The version must not run ahead of the columns: at 2 the next start would skip an upgrade
    // that did not take place.
    EXPECT_EQ(*raw()->userVersion(), 1);
}

TEST_F(TemplateDbHelperTest, FileThatIsNotADatabaseIsReportedAndLeftAlone)
{
    // Needed because the file is put in place before a helper has run.
    QDir().mkpath(folder());
    const QByteArray text = QByteArray("a text file someone put here\n").repeated(100);
    {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TemplateDbHelper db(folder());
    const Status status = wait(db.opened());
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("is not a template catalogue")));
    // saveTemplateFile() can only say false, while the listing below carries an error.
    EXPECT_FALSE(wait(db.saveTemplateFile(set(1))));
    EXPECT_FALSE(wait(db.getAllSetsByOffset()).ok());
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

// A catalogue this version cannot read fails the open with the reason, and stays byte for byte as it was:
// one a newer version wrote in another form, and a database of something else.
TEST_F(TemplateDbHelperTest, NewerOrForeignCataloguesFailTheOpenAndStayUntouched)
{
    struct Case
    {
        const char* name;
        QStringList statements;
        int version;
        int code;
    };

    // The own table is complete here, with the folder columns. The shared table below lacks its
    // two columns about sharing, which makes it the "column gone" of the second case.
    const QString own = QStringLiteral("create table table_templateSet (%1, 'path' TEXT, 'dir' INTEGER, "
                                       "'sId' TEXT)")
                                .arg(QLatin1String(kVersion1Columns));
    const QString share =
            QStringLiteral("create table table_templateSet_share (%1)").arg(QLatin1String(kVersion1Columns));
    // Two things decide the code: a version above the helper's own with tables it cannot use is a
    // newer catalogue, and a version up to its own without the expected tables is a foreign one.
    // The same photos table is tried with version 0 and with the current version, so a matching
    // number alone is not enough to be accepted.
    const Case cases[] = {
            {"newer, tables of its own",
             {QStringLiteral("create table labels (id INTEGER primary key, body TEXT)")},
             3,
             TemplateDbHelper::kNewerCatalogue},
            {"newer, a column gone", {own, share}, 7, TemplateDbHelper::kNewerCatalogue},
            {"foreign, no version",
             {QStringLiteral("create table photos (id INTEGER, path TEXT)")},
             0,
             TemplateDbHelper::kForeignCatalogue},
            {"foreign, our version",
             {QStringLiteral("create table photos (id INTEGER, path TEXT)")},
             TemplateDbHelper::kVersion,
             TemplateDbHelper::kForeignCatalogue},
            {"version 1 without the own table", {share}, 1, TemplateDbHelper::kForeignCatalogue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new file, since the tables of the previous one would change the
        // outcome.
        QFile::remove(dbPath());
        {
            // The connection closes at the end of the block, so the bytes read next are the final
            // ones.
            auto file = raw();
            for (const QString& statement : c.statements)
                ASSERT_TRUE(file->execute(statement).ok()) << statement.toStdString();
            ASSERT_TRUE(file->setUserVersion(c.version).ok());
        }
        QByteArray before;
        {
            QFile file(dbPath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }
        {
            // The helper is destroyed before the second comparison, so anything it writes on
            // closing would be noticed too.
            TemplateDbHelper db(folder());
            const Status status = wait(db.opened());
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error().code, c.code) << status.error().message.toStdString();
            EXPECT_FALSE(wait(db.getAllSetsByOffset()).ok());
            EXPECT_FALSE(wait(db.saveTemplateFile(set(1))));
        }
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        // A journal left beside the file would mean that a write had been started on it.
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    }
}

TEST_F(TemplateDbHelperTest, FolderThatCannotBeMadeFailsWithoutFallingBack)
{
    // A regular file in the place of the parent folder makes creating the folder fail, whatever
    // rights the user running the test has.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TemplateDbHelper db(blocker + QStringLiteral("/Orvelle"));
    const Status status = wait(db.opened());
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("Cannot create the catalogue folder")));
    // The error has to reach the caller; a catalogue quietly made under the documents folder would
    // look like an empty library.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Documents/"))
                                   + QLatin1String(TemplateDbHelper::kFileName)));
}

} // namespace
} // namespace orv
