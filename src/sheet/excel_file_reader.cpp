#include "sheet/excel_file_reader.h"

#include "base/log.h"
#include "sheet/csv_reader.h"
#include "sheet/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>

namespace orv::ExcelFileReader {
namespace {

std::optional<ExcelData> readCsv(const QByteArray& bytes)
{
    const auto records = CsvReader::parse(bytes);
    if (!records) {
        jLog(QStringLiteral("CSV decode exception => ") + records.error().message);
        return std::nullopt;
    }
    ExcelSheet sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.rows.reserve(records->size());
    for (const QStringList& record : *records) {
        ExcelRow row;
        row.cells.reserve(size_t(record.size()));
        for (const QString& field : record)
            row.cells.emplace_back(field);
        sheet.rows.push_back(std::move(row));
    }
    ExcelData data;
    data.sheets.push_back(std::move(sheet));
    return data;
}

} // namespace

std::optional<ExcelData> readExcelFromFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        jLog(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (path.endsWith(QLatin1String(".csv")))
        return readCsv(bytes);

    auto strict = XlsxReader::read(bytes, XlsxReader::Pass::Strict);
    if (strict)
        return std::move(strict).value();
    jLog(QStringLiteral("Excel decode exception => ") + strict.error().message);
    jLog(QStringLiteral("excel打开失败，尝试使用SpreedSheet打开"));
    auto lenient = XlsxReader::read(bytes, XlsxReader::Pass::Lenient);
    if (lenient)
        return std::move(lenient).value();
    jLog(QStringLiteral("Spreadsheet decode exception => ") + lenient.error().message);
    return std::nullopt;
}

} // namespace orv::ExcelFileReader
