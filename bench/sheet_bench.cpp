#include "sheet/excel_file_reader.h"
#include "sheet/xlsx_package.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orv;

constexpr int kRows = 100000;

struct Workbook
{
    QString path;
    qint64 sheetXmlBytes = 0;
};

// A price list as a spreadsheet program stores it: texts in the shared strings, numbers, dates by style.
// ORV_BENCH_XLSX names the workbook to read instead: one written by another program (for example
// tests/data/sheet/make_fixtures.py --bench 100000 FILE), or, when that file does not exist, where to keep
// ours.
const Workbook& workbook()
{
    static QTemporaryDir dir;
    static const Workbook book = [] {
        const QString given = qEnvironmentVariable("ORV_BENCH_XLSX");
        if (!given.isEmpty() && QFileInfo::exists(given))
            return Workbook{given, 0};
        QByteArray strings;
        int stringCount = 0;
        const auto addString = [&](const QByteArray& text) {
            strings += "<si><t>" + text + "</t></si>";
            return stringCount++;
        };
        const int sizes = addString("S");
        addString("M");
        addString("L");
        const int colours = addString("red");
        addString("green");
        addString("blue");
        QByteArray body = "<sheetData>";
        body.reserve(qsizetype(kRows) * 400);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray r = QByteArray::number(i + 1);
            const int code = addString("P" + QByteArray::number(i).rightJustified(6, '0'));
            const int name = addString("Item " + QByteArray::number(i));
            body += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + QByteArray::number(code)
                    + "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" + QByteArray::number(name)
                    + "</v></c><c r=\"C" + r + "\"><v>" + QByteArray::number(i * 0.37, 'g', 15)
                    + "</v></c><c r=\"D" + r + "\"><v>" + QByteArray::number(i % 97) + "</v></c><c r=\"E" + r
                    + "\" s=\"1\"><v>" + QByteArray::number(45292 + i % 28) + "</v></c><c r=\"F" + r
                    + "\" t=\"str\"><f>1</f><v>400" + QByteArray::number(i).rightJustified(9, '0')
                    + "</v></c><c r=\"G" + r + "\" t=\"s\"><v>" + QByteArray::number(sizes + i % 3)
                    + "</v></c><c r=\"H" + r + "\" t=\"s\"><v>" + QByteArray::number(colours + i % 3)
                    + "</v></c><c r=\"I" + r + "\"><v>" + QByteArray::number(i * 0.001, 'g', 15)
                    + "</v></c><c r=\"J" + r + "\" t=\"b\"><v>" + QByteArray::number(i % 2)
                    + "</v></c></row>";
        }
        body += "</sheetData>";
        XlsxPackage package;
        package.setSharedStrings(strings);
        package.setStyles(R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)");
        package.addSheet(QStringLiteral("Data"), body);
        Workbook result{given.isEmpty() ? dir.filePath(QStringLiteral("bench.xlsx")) : given,
                        body.size() + strings.size()};
        if (!package.write(result.path))
            result.path.clear();
        return result;
    }();
    return book;
}

qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Resets the peak resident size so that the next read of VmHWM covers only what follows.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ReadXlsx100k(benchmark::State& state)
{
    const Workbook& book = workbook();
    if (book.path.isEmpty()) {
        state.SkipWithError("could not write the workbook");
        return;
    }
    qint64 peakKb = 0;
    size_t rows = 0;
    for (auto _ : state) {
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        auto data = std::make_unique<std::optional<ExcelData>>(ExcelFileReader::readExcelFromFile(book.path));
        peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
        rows = (*data && !(*data)->sheets.empty()) ? (*data)->sheets[0].rows.size() : 0;
        benchmark::DoNotOptimize(data);
    }
    if (rows != size_t(kRows) && qEnvironmentVariable("ORV_BENCH_XLSX").isEmpty())
        state.SkipWithError("the workbook did not read back");
    state.counters["rows"] = double(rows);
    state.counters["peakMiB"] = double(peakKb) / 1024.0;
    state.counters["xmlMiB"] = double(book.sheetXmlBytes) / (1024.0 * 1024.0);
    state.counters["fileMiB"] = double(QFileInfo(book.path).size()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_ReadXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
