#include "sheet/excel_file_reader.h"

#include "base/log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

class ExcelFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setLogSink([this](const QString& line) { m_log.append(line); });
    }

    void TearDown() override { setLogSink({}); }

    QString copyFixture(const char* name, const QString& as)
    {
        const QString target = m_dir.filePath(as);
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORV_SHEET_DATA "/") + QLatin1String(name), target));
        return target;
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    [[nodiscard]] bool logged(const QString& text) const
    {
        for (const QString& line : m_log) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    QStringList m_log;
};

TEST_F(ExcelFileReaderTest, CsvWrittenByLibreOfficeIsOneSheet)
{
    const auto data =
            ExcelFileReader::readExcelFromFile(copyFixture("libreoffice.csv", QStringLiteral("a.csv")));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->sheets.size(), 1u);
    EXPECT_EQ(data->sheets[0].name, QStringLiteral("Sheet1"));
    const auto& rows = data->sheets[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].cells[0], QStringLiteral("Apple, red"));
    EXPECT_EQ(rows[1].cells[1], QStringLiteral("He said \"hi\""));
    EXPECT_EQ(rows[2].cells[0], QStringLiteral("two\nlines"));
    EXPECT_EQ(rows[3].cells[1], QString());
    EXPECT_TRUE(rows[3].cells[1].has_value());
}

TEST_F(ExcelFileReaderTest, EmptyCsvIsOneRecordWithOneEmptyField)
{
    const auto data = ExcelFileReader::readExcelFromFile(write(QStringLiteral("empty.csv"), {}));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->sheets.at(0).rows.size(), 1u);
    EXPECT_EQ(data->sheets[0].rows[0].cells, std::vector<std::optional<QString>>{QString()});
}

TEST_F(ExcelFileReaderTest, BadCsvFailsWithALogLine)
{
    EXPECT_FALSE(ExcelFileReader::readExcelFromFile(write(QStringLiteral("q.csv"), "a,\"open\n")));
    EXPECT_TRUE(logged(QStringLiteral("CSV decode exception => ")));
    EXPECT_FALSE(ExcelFileReader::readExcelFromFile(write(QStringLiteral("u.csv"), "caf\xE9\n")));
}

TEST_F(ExcelFileReaderTest, OnlyLowerCaseCsvNamesAreReadAsCsv)
{
    // An upper-case name goes to the xlsx readers, which both refuse comma-separated text.
    EXPECT_FALSE(ExcelFileReader::readExcelFromFile(write(QStringLiteral("LIST.CSV"), "a,b\n")));
    EXPECT_TRUE(logged(QStringLiteral("Excel decode exception => ")));
    EXPECT_TRUE(ExcelFileReader::readExcelFromFile(write(QStringLiteral("list.csv"), "a,b\n")));
}

TEST_F(ExcelFileReaderTest, XlsxFallsBackToTheLenientPass)
{
    const auto strict =
            ExcelFileReader::readExcelFromFile(copyFixture("strict.xlsx", QStringLiteral("s.xlsx")));
    ASSERT_TRUE(strict);
    EXPECT_EQ(strict->sheets.size(), 3u);
    EXPECT_TRUE(logged(QStringLiteral("excel打开失败，尝试使用SpreedSheet打开")));
    EXPECT_FALSE(ExcelFileReader::readExcelFromFile(copyFixture("corrupt.xlsx", QStringLiteral("c.xlsx"))));
    EXPECT_FALSE(ExcelFileReader::readExcelFromFile(m_dir.filePath(QStringLiteral("missing.xlsx"))));
}

} // namespace
} // namespace orv
