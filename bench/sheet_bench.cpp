#include "base/event_bus.h"
#include "bench_rows.h"
#include "editor/action_stack.h"
#include "editor/editor_session.h"
#include "model/template_set.h"
#include "render/render_text_measurer.h"
#include "sheet/excel_binding.h"
#include "sheet/excel_file_reader.h"
#include "sheet/excel_grid.h"
#include "sheet/xlsx_package.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using orv::bench::resetPeak;
using orv::bench::statusKb;

using namespace orv;

constexpr int kRows = 100000;

struct Workbook
{
    QString path;
    /// Rows the reader must give back: the title row and the data rows.
    size_t rows = 0;
    QString writer;
};

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Our own writer's price list, for a machine without openpyxl: texts in the shared strings, numbers, dates
// by style.
bool writeOwnWorkbook(const QString& path)
{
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
                + "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" + QByteArray::number(name) + "</v></c><c r=\"C"
                + r + "\"><v>" + QByteArray::number(i * 0.37, 'g', 15) + "</v></c><c r=\"D" + r + "\"><v>"
                + QByteArray::number(i % 97) + "</v></c><c r=\"E" + r + "\" s=\"1\"><v>"
                + QByteArray::number(45292 + i % 28) + "</v></c><c r=\"F" + r + "\" t=\"str\"><f>1</f><v>400"
                + QByteArray::number(i).rightJustified(9, '0') + "</v></c><c r=\"G" + r + "\" t=\"s\"><v>"
                + QByteArray::number(sizes + i % 3) + "</v></c><c r=\"H" + r + "\" t=\"s\"><v>"
                + QByteArray::number(colours + i % 3) + "</v></c><c r=\"I" + r + "\"><v>"
                + QByteArray::number(i * 0.001, 'g', 15) + "</v></c><c r=\"J" + r + "\" t=\"b\"><v>"
                + QByteArray::number(i % 2) + "</v></c></row>";
    }
    body += "</sheetData>";
    XlsxPackage package;
    package.setSharedStrings(strings);
    package.setStyles(R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)");
    package.addSheet(QStringLiteral("Data"), body);
    return package.write(path);
}

// 100,000 rows of ten columns and a title row (1,000,010 cells), written by openpyxl as a shop would export
// its price list (tests/data/sheet/make_fixtures.py --bench). ORV_BENCH_XLSX names another workbook to read.
const Workbook& workbook()
{
    static const Workbook book = [] {
        const QString given = qEnvironmentVariable("ORV_BENCH_XLSX");
        if (!given.isEmpty() && QFileInfo::exists(given))
            return Workbook{given, 0, QStringLiteral("given")};
        const QString path = scratch().filePath(QStringLiteral("bench.xlsx"));
        // The distribution's python first: python3-openpyxl installs there, and a python3 found earlier on
        // the path (a version manager's) may lack it.
        for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            if (python.startsWith(QLatin1Char('/')) && !QFileInfo::exists(python))
                continue;
            const int status = QProcess::execute(python,
                                                 {QStringLiteral(ORV_SHEET_FIXTURES),
                                                  QStringLiteral("--bench"),
                                                  QString::number(kRows),
                                                  path});
            if (status == 0 && QFileInfo::exists(path))
                return Workbook{path, size_t(kRows) + 1, QStringLiteral("openpyxl")};
        }
        if (writeOwnWorkbook(path))
            return Workbook{path, size_t(kRows), QStringLiteral("own")};
        return Workbook{};
    }();
    return book;
}

/// The peak resident growth of the process while `run` ran, in MiB.
template <typename Run>
double peakMiB(Run&& run)
{
    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    run();
    return double(statusKb("VmHWM:") - before) / 1024.0;
}

/// Reads a file as the import page does and reports whether it opened and the peak memory of the read.
void measureOpen(benchmark::State& state, const QString& path)
{
    double peak = 0;
    bool opened = false;
    for (auto _ : state) {
        peak = std::max(peak, peakMiB([&] {
                            auto data = ExcelFileReader::readExcelFromFile(path);
                            opened = data.has_value();
                            benchmark::DoNotOptimize(data);
                        }));
    }
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["peakMiB"] = peak;
    state.counters["fileKiB"] = double(QFileInfo(path).size()) / 1024.0;
}

size_t firstSheetRows(const std::optional<ExcelData>& data)
{
    return data && !data->sheets.empty() ? size_t(data->sheets[0].rowCount()) : 0;
}

void BM_ReadXlsx100k(benchmark::State& state)
{
    const Workbook& book = workbook();
    if (book.path.isEmpty()) {
        state.SkipWithError("could not write the workbook");
        return;
    }
    double peak = 0;
    size_t rows = 0;
    for (auto _ : state) {
        peak = std::max(peak, peakMiB([&] {
                            auto data = ExcelFileReader::readExcelFromFile(book.path);
                            rows = firstSheetRows(data);
                            benchmark::DoNotOptimize(data);
                        }));
    }
    if (book.rows != 0 && rows != book.rows)
        state.SkipWithError("the workbook did not read back");
    state.SetLabel(book.writer.toStdString());
    state.counters["rows"] = double(rows);
    state.counters["peakMiB"] = peak;
    state.counters["fileMiB"] = double(QFileInfo(book.path).size()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_ReadXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A hostile package of 1.6 KB: forty sheets that all name one worksheet whose only row is the last one a
// sheet may have.
void BM_ReadHostileSheets(benchmark::State& state)
{
    XlsxPackage package;
    package.addSheet(QStringLiteral("S1"),
                     R"(<sheetData><row r="1048576"><c r="A1048576"><v>1</v></c></row></sheetData>)");
    for (int i = 2; i <= 40; ++i)
        package.addSheetSharingPart(QStringLiteral("S%1").arg(i), 0);
    const QString path = scratch().filePath(QStringLiteral("hostile.xlsx"));
    if (!package.write(path)) {
        state.SkipWithError("could not write the package");
        return;
    }
    measureOpen(state, path);
}

BENCHMARK(BM_ReadHostileSheets)->Unit(benchmark::kMillisecond)->Iterations(1);

// Some 11 KB on disk: one value in the last column (XFD) in each row. 1,220 rows read 16,384 columns wide
// are within the 20 million cells and open; 1,221 are beyond them and are refused.
void BM_ReadFarRightColumn(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QByteArray body = "<dimension ref=\"XFD1:XFD" + QByteArray::number(rows) + "\"/><sheetData>";
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        body += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>" + n + "</v></c></row>";
    }
    body += "</sheetData>";
    XlsxPackage package;
    package.addSheet(QStringLiteral("Wide"), body);
    const QString path = scratch().filePath(QStringLiteral("far_right_%1.xlsx").arg(rows));
    if (!package.write(path)) {
        state.SkipWithError("could not write the package");
        return;
    }
    measureOpen(state, path);
}

BENCHMARK(BM_ReadFarRightColumn)->Arg(1220)->Arg(1221)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20 MB of empty csv fields in one record.
void BM_ReadCsvEmptyFields(benchmark::State& state)
{
    const QString path = scratch().filePath(QStringLiteral("commas.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("could not write the file");
            return;
        }
        file.write(QByteArray(20 << 20, ','));
    }
    measureOpen(state, path);
}

BENCHMARK(BM_ReadCsvEmptyFields)->Unit(benchmark::kMillisecond)->Iterations(1);

std::shared_ptr<const ExcelData> readWorkbook()
{
    static std::shared_ptr<const ExcelData> data = [] {
        auto read = ExcelFileReader::readExcelFromFile(workbook().path);
        return read ? std::make_shared<const ExcelData>(std::move(*read)) : nullptr;
    }();
    return data;
}

// Binding a column of 100,000 rows, as the user does it in the sheet grid: the sheet loads, a click on the
// column's title selects it, "import" makes the element's contents.
void BM_BindColumn100k(benchmark::State& state)
{
    const auto data = readWorkbook();
    if (!data) {
        state.SkipWithError("could not read the workbook");
        return;
    }
    size_t pages = 0;
    for (auto _ : state) {
        ExcelGrid grid(1);
        grid.setFirstRowAsTitle(true);
        grid.readSheets(data);
        grid.handleColumnSelect(1);
        auto elements = ExcelBinding::addExcelElement(grid, 1700000000000);
        pages = elements && !elements->empty() ? elements->front().contents.size() : 0;
        benchmark::DoNotOptimize(elements);
    }
    state.counters["pages"] = double(pages);
}

BENCHMARK(BM_BindColumn100k)->Unit(benchmark::kMillisecond);

// The canvas's half of binding: a new text element with 100,000 data pages, as one undoable step.
void BM_AddBoundElement100k(benchmark::State& state)
{
    const auto data = readWorkbook();
    if (!data) {
        state.SkipWithError("could not read the workbook");
        return;
    }
    RenderTextMeasurer::install();
    ExcelGrid grid(1);
    grid.setFirstRowAsTitle(true);
    grid.readSheets(data);
    grid.handleColumnSelect(1);
    const auto elements = ExcelBinding::addExcelElement(grid, 1700000000000);
    if (!elements || elements->empty()) {
        state.SkipWithError("nothing to bind");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto set = std::make_shared<TemplateSet>(
                TemplateSet::create(1, QStringLiteral("Bench"), 50 * 8, 30 * 8, 1, 1));
        auto session = std::make_unique<EditorSession>(set, std::make_shared<ActionStack>(), nullptr);
        session->layoutWindow(QSizeF(1280, 720));
        session->load();
        EventBusExt::getDefault().drain();
        state.ResumeTiming();
        session->addExcelData(*elements);
        EventBusExt::getDefault().drain();
        state.PauseTiming();
        session.reset();
        EventBusExt::getDefault().drain();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(elements->front().contents.size());
}

BENCHMARK(BM_AddBoundElement100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
