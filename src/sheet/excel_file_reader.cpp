/*
 * Turns a file on disk into workbook data, choosing the decoder by the path's ending and not by
 * the content. The file is read into memory once, and both xlsx passes work on those same bytes.
 * An absent result is logged with its cause, except when the path names no file.
 */
#include "sheet/excel_file_reader.h"

#include "base/log.h"
#include "sheet/csv_reader.h"
#include "sheet/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>

namespace orv::ExcelFileReader {

std::optional<ExcelData>
readExcelFromFile(const QString& path, std::stop_token stop, const SheetLimits& limits)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        jLog(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // The size is checked before readAll(), so an oversized file is never loaded into memory.
    if (file.size() > limits.maxFileBytes) {
        jLog(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limits.maxFileBytes));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // "LIST.CSV" is as much comma-separated text as "list.csv".
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        auto sheet = CsvReader::read(bytes, limits, stop);
        if (!sheet) {
            jLog(QStringLiteral("CSV decode exception => ") + sheet.error().message);
            return std::nullopt;
        }
        ExcelData data;
        data.sheets.push_back(std::move(sheet).value());
        return data;
    }

    auto strict = XlsxReader::read(bytes, XlsxReader::Pass::Strict, limits, stop);
    if (strict)
        return std::move(strict).value();
    // The strict error is logged even when the lenient pass then succeeds, so this entry alone
    // does not mean the import failed.
    jLog(QStringLiteral("Excel decode exception => ") + strict.error().message);
    // A bound that was reached, or a stop, holds for any reading of the same bytes.
    if (strict.error().code != int(SheetError::Format))
        return std::nullopt;
    jLog(QStringLiteral("excel打开失败，尝试使用SpreedSheet打开"));
    auto lenient = XlsxReader::read(bytes, XlsxReader::Pass::Lenient, limits, stop);
    if (lenient)
        return std::move(lenient).value();
    jLog(QStringLiteral("Spreadsheet decode exception => ") + lenient.error().message);
    return std::nullopt;
}

} // namespace orv::ExcelFileReader
