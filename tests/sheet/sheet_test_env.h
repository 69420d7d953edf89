/*
 * Gives each test a temporary directory with its own documents root and preferences file. SetUp
 * points the static file, preference and file-list helpers into it, and TearDown resets them
 * before the directory goes. Test input comes from fixtureCopy, which puts it beside the documents
 * root, not inside it.
 */
#pragma once

#include "sheet/excel_file_list.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {

/// A documents root and preferences of their own for each test.
class SheetTestEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        FileUtils::setRoot(m_dir.filePath(QStringLiteral("Documents")));
        FileUtils::init();
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        ExcelFileList::reset();
    }

    void TearDown() override
    {
        // Members are destroyed after TearDown, so the directory still exists while these two
        // calls run.
        ExcelFileList::reset();
        SpUtils::close();
    }

    /// A copy of a committed fixture outside the program's folders.
    QString fixtureCopy(const char* name, const QString& as)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("picked")));
        const QString target = m_dir.filePath(QStringLiteral("picked/") + as);
        // QFile::copy refuses to overwrite, so an earlier copy under the same name has to go
        // first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORV_SHEET_DATA "/") + QLatin1String(name), target));
        return target;
    }

    [[nodiscard]] QString fileFolder() const
    {
        return m_dir.filePath(QStringLiteral("Documents/Velmora/file"));
    }

    QTemporaryDir m_dir;
};

} // namespace orv
