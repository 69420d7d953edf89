/*
 * Checks the thin layer over SQLite: bound values and their types, refusal of bad names, rollback,
 * the user version and the opening of a file that is no database. The fixture opens a fresh file
 * with one table whose columns cover integer, text, real and blob. Results carry either a value or
 * an error, so the tests assert ok() before they use the value. The last test opens its own file,
 * because it needs one that fails to open.
 */
#include "store/sqlite_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

class SqliteDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto db = SqliteDb::open(m_dir.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(db.ok()) << db.error().message.toStdString();
        m_db = std::move(db).value();
        ASSERT_TRUE(
                m_db->execute(QStringLiteral(
                                      "create table t (id INTEGER primary key, name TEXT, n REAL, b BLOB)"))
                        .ok());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteDb> m_db;
};

TEST_F(SqliteDbTest, ValuesAreBoundAndReadBackWithTheirTypes)
{
    // Put into the statement as text, the quote and parenthesis would end the value and start a
    // second statement; bound, they are plain characters.
    const QString hostile = QStringLiteral("x'); drop table t; --\"");
    // The length is given because the leading zero byte would otherwise end the string.
    const QByteArray bytes("\0\x01\xff", 3);
    auto id = m_db->insert(QStringLiteral("t"),
                           {{QStringLiteral("id"), 7},
                            {QStringLiteral("name"), hostile},
                            {QStringLiteral("n"), 2.5},
                            {QStringLiteral("b"), bytes}});
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(*id, 7);
    // An invalid QVariant is stored as NULL, which the isNull() check below reads back.
    ASSERT_TRUE(m_db->insert(QStringLiteral("t"),
                             {{QStringLiteral("id"), 8}, {QStringLiteral("name"), QVariant()}})
                        .ok());

    // The values follow the markers in order: hostile for the name, then 8 and 99 for the two
    // placeholders. Row 7 matches by name, row 8 by id and 99 matches nothing, which gives two
    // rows.
    auto rows = m_db->query(QStringLiteral("select * from t where name=? or id in (%1) order by id")
                                    .arg(SqliteDb::placeholders(2)),
                            {hostile, 8, 99});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 2);
    const DbRow& first = rows->at(0);
    // Inserted as an int, the id comes back as a 64-bit integer.
    EXPECT_EQ(first.value(QStringLiteral("id")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), hostile);
    EXPECT_EQ(first.value(QStringLiteral("n")).toDouble(), 2.5);
    EXPECT_EQ(first.value(QStringLiteral("b")).typeId(), QMetaType::QByteArray);
    EXPECT_EQ(first.value(QStringLiteral("b")).toByteArray(), bytes);
    EXPECT_TRUE(rows->at(1).value(QStringLiteral("name")).isNull());

    auto changed = m_db->update(QStringLiteral("t"), {{QStringLiteral("n"), 1}}, QStringLiteral("id=?"), {8});
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(*changed, 1);
    auto removed = m_db->remove(QStringLiteral("t"), QStringLiteral("id=?"), {7});
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(*removed, 1);
}

TEST_F(SqliteDbTest, NamesThatAreNotIdentifiersAreRefused)
{
    // SQL cannot bind table and column names, so these have to be checked before they enter the
    // statement. The final query shows that the table is still there.
    EXPECT_FALSE(m_db->insert(QStringLiteral("t; drop table t"), {{QStringLiteral("id"), 1}}).ok());
    EXPECT_FALSE(m_db->insert(QStringLiteral("t"), {{QStringLiteral("id\" ) --"), 1}}).ok());
    EXPECT_FALSE(m_db->remove(QStringLiteral("t where 1=1 --"), QString(), {}).ok());
    EXPECT_TRUE(m_db->query(QStringLiteral("select * from t")).ok());
}

TEST_F(SqliteDbTest, FailedTransactionRollsEverythingBack)
{
    ASSERT_TRUE(
            m_db->insert(QStringLiteral("t"), {{QStringLiteral("id"), 1}, {QStringLiteral("name"), "old"}})
                    .ok());
    const Status status = m_db->transaction([&]() -> Status {
        // The delete succeeds and the insert after it fails, so there is a real change to take
        // back.
        if (auto removed = m_db->remove(QStringLiteral("t"), QStringLiteral("id=?"), {1}); !removed.ok())
            return removed.error();
        return m_db->execute(QStringLiteral("insert into missing_table values (1)"));
    });
    EXPECT_FALSE(status.ok());
    auto rows = m_db->query(QStringLiteral("select name from t where id=1"));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().value(QStringLiteral("name")).toString(), QStringLiteral("old"));
    // SQLite refuses a transaction inside another, so this success shows that the failed one was
    // closed.
    EXPECT_TRUE(m_db->transaction([] { return Status(); }).ok());
}

TEST_F(SqliteDbTest, UserVersionRoundTrips)
{
    // SQLite gives a new file version 0.
    EXPECT_EQ(*m_db->userVersion(), 0);
    ASSERT_TRUE(m_db->setUserVersion(2).ok());
    EXPECT_EQ(*m_db->userVersion(), 2);
}

TEST(SqliteDbOpenTest, ForeignFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    // 36 bytes repeated 200 times make 7200, well past the 100-byte header by which SQLite knows
    // its files.
    const QByteArray text = QByteArray("These are my notes, not a database.\n").repeated(200);
    {
        // Leaving this block closes the file, so the text is on disk before SQLite opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const auto db = SqliteDb::open(path);
    ASSERT_FALSE(db.ok());
    EXPECT_TRUE(db.error().message.contains(QStringLiteral("not a database")))
            << db.error().message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

} // namespace
} // namespace orv
