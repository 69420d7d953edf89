#include "base/screen_utils.h"
#include "bench_rows.h"
#include "cups_daemon.h"
#include "model/el_data.h"
#include "model/template_set.h"
#include "print/cups_print_service.h"
#include "print/pdf_document.h"
#include "print/print_task.h"
#include "print/section_hand_over.h"
#include "print/section_print_run.h"
#include "render/el_widget.h"
#include "render/render_text_measurer.h"
#include "sheet/excel_binding.h"
#include "sheet/excel_file_reader.h"
#include "sheet/excel_grid.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <memory>

// Batch printing as a shop does it, the whole path: a spreadsheet of N rows is read, its two columns are
// bound to a 50 × 30 mm label's text ("Item 00001") and Code 128 ("SKU-00000001"), the rows are printed in
// sections, and every section's PDF is written to a file as the printer would receive it.

namespace {

using namespace orv;

using bench::csvOf;
using bench::resetPeak;
using bench::statusKb;

// The label with both columns bound, as the editor stores it: the spreadsheet read, every cell of both
// columns selected and imported, each element's contents replaced by its column, then stored. As in the
// program, each imported column is let go once its element holds the contents, and the import (the read
// sheet, its grid) is gone before the elements are stored: the import dialog hands its columns over and is
// closed once the live elements hold the contents.
std::shared_ptr<TemplateSet> boundSet(const QString& csv, int& rows)
{
    rows = 0;
    ScreenUtils::init1MM(8, 1);
    auto text = ElData::text(0, 0, {Content(QStringLiteral("Item 00001"))});
    text->frame->x = 16;
    text->frame->y = 8;
    text->frame->size = QSizeF(368, 48);
    ElWidget::setElTextWidgetSize(*text, 8);
    auto barcode = ElData::barcode(0, 0, {Content(QStringLiteral("SKU-00000001"))});
    barcode->frame->x = 16;
    barcode->frame->y = 72;
    barcode->frame->size = QSizeF(368, 152);
    ElWidget::setElBarCodeWidgetSize(*barcode, 8);
    {
        auto read = ExcelFileReader::readExcelFromFile(csv);
        if (!read)
            return nullptr;
        ExcelGrid grid(1);
        grid.setFirstRowAsTitle(true);
        grid.readSheets(std::make_shared<const ExcelData>(std::move(*read)));
        grid.handleSelectAll(true);
        auto columns = ExcelBinding::addExcelElement(grid, 1700000000000);
        if (!columns || columns->size() != 2)
            return nullptr;
        rows = static_cast<int>(columns->front().contents.size());
        for (auto& [element, column] :
             {std::pair{text, &(*columns)[0]}, std::pair{barcode, &(*columns)[1]}}) {
            element->content->contents.clear();
            element->content->contents.reserve(column->contents.size());
            for (Content& content : column->contents)
                element->content->contents.push_back(std::make_shared<Content>(std::move(content)));
            // As the editor does: a column is let go once its element holds the contents.
            std::vector<Content>().swap(column->contents);
            element->content->current.reset();
            element->content->setPageIndex(0);
            element->state->sourceType = 1;
        }
    }

    auto set = std::make_shared<TemplateSet>(
            TemplateSet::create(1, QStringLiteral("Rows"), 400, 240, std::nullopt, std::nullopt));
    set->page_size = rows;
    Template& page = set->templates.front();
    for (const auto& element : {text, barcode}) {
        std::optional<TElement> stored = ElData::toTElementIfNeeded(*element, 1.0);
        if (!stored)
            return nullptr;
        page.elements.push_back(std::move(*stored));
    }
    return set;
}

struct Printed
{
    SectionRunOutcome outcome;
    qint64 bytes = 0;
};

// Prints the set in sections, each written to its own file.
Printed printToFiles(const std::shared_ptr<TemplateSet>& set, int rows, const QString& folder)
{
    Printed printed;
    PrintTask task(set);
    task.to = rows;
    SectionPrintRun run(task, [&](PdfDocument& document, int number) -> Status {
        QFile file(QDir(folder).filePath(QStringLiteral("section-%1.pdf").arg(number)));
        const QByteArray& pdf = document.save();
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return Error{-1, QStringLiteral("could not write %1").arg(file.fileName())};
        printed.bytes += pdf.size();
        return {};
    });
    printed.outcome = run.runToEnd();
    return printed;
}

// The program has its fonts and symbol tables loaded long before it prints; so does the benchmark.
void warmUp()
{
    static const bool warm = [] {
        RenderTextMeasurer::install();
        int rows = 0;
        const auto set = boundSet(csvOf(2), rows);
        QTemporaryDir out;
        if (set)
            (void)printToFiles(set, rows, out.path());
        return true;
    }();
    (void)warm;
}

void BM_PrintCsvRowsToPdfFiles(benchmark::State& state)
{
    const int wanted = static_cast<int>(state.range(0));
    const QString csv = csvOf(wanted);
    if (csv.isEmpty()) {
        state.SkipWithError("could not write the spreadsheet");
        return;
    }
    warmUp();
    double peak = 0;
    double bindPeak = 0;
    double printPeak = 0;
    qint64 bytes = 0;
    int sections = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        int rows = 0;
        const auto set = boundSet(csv, rows);
        if (!set || rows != wanted) {
            state.SkipWithError("the spreadsheet did not bind");
            return;
        }
        // The peak of the binding, and the growth of the run over what the bound set holds.
        const qint64 bound = statusKb("VmHWM:");
        bindPeak = std::max(bindPeak, double(bound - before) / 1024.0);
        resetPeak();
        const qint64 beforePrint = statusKb("VmRSS:");
        const Printed printed = printToFiles(set, rows, out.path());
        const qint64 afterPrint = statusKb("VmHWM:");
        printPeak = std::max(printPeak, double(afterPrint - beforePrint) / 1024.0);
        peak = std::max(peak, double(std::max(bound, afterPrint) - before) / 1024.0);
        if (printed.outcome.state != SectionRunOutcome::State::Done || printed.outcome.pagesPrinted != rows) {
            state.SkipWithError("the run did not print every row");
            return;
        }
        bytes += printed.bytes;
        sections = printed.outcome.sections;
    }
    const auto runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["rows/s"] =
            benchmark::Counter(double(wanted) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peakMiB"] = peak;
    state.counters["bindPeakMiB"] = bindPeak;
    state.counters["printPeakMiB"] = printPeak;
    state.counters["sections"] = sections;
    state.counters["pdfKiB/row"] = double(bytes) / 1024.0 / wanted / runs;
}

BENCHMARK(BM_PrintCsvRowsToPdfFiles)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);

// One daemon for every benchmark that prints through CUPS.
test::CupsDaemon& cupsDaemon()
{
    static test::CupsDaemon daemon;
    return daemon;
}

// CPU time a process has used so far, in milliseconds.
double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name: state is the first, user and system time the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0
           / double(sysconf(_SC_CLK_TCK));
}

// CUPS as the print page has it, timing the hand-overs (summed over the threads that make them).
class TimedCups : public CupsPrintService
{
public:
    Result<int> printPdf(const QString& printer,
                         const QString& jobName,
                         const QByteArray& pdf,
                         const QSizeF& pageSize) override
    {
        QElapsedTimer clock;
        clock.start();
        Result<int> job = CupsPrintService::printPdf(printer, jobName, pdf, pageSize);
        handingNs += clock.nsecsElapsed();
        return job;
    }

    std::atomic<qint64> handingNs = 0;
};

// The same whole path printed through a CUPS daemon of the benchmark's own (a raw queue to /dev/null), as the
// print page does it: the run on the event loop, its sections handed to CUPS on the run's hand-over thread.
void BM_PrintCsvRowsToCups(benchmark::State& state)
{
    const int wanted = static_cast<int>(state.range(0));
    const QString csv = csvOf(wanted);
    warmUp();
    const test::CupsDaemon& daemon = cupsDaemon();
    if (!daemon.failure().isEmpty()) {
        state.SkipWithError(("no CUPS daemon: " + daemon.failure()).toStdString().c_str());
        return;
    }
    auto service = std::make_shared<TimedCups>();
    int sections = 0;
    double daemonMs = 0;
    double printPeak = 0;
    for (auto _ : state) {
        int rows = 0;
        const auto set = boundSet(csv, rows);
        if (!set || rows != wanted) {
            state.SkipWithError("the spreadsheet did not bind");
            return;
        }
        // The growth of the run over what the bound set holds: drawing, the waiting sections, the hand-over.
        resetPeak();
        const qint64 beforePrint = statusKb("VmRSS:");
        const double daemonBefore = processCpuMs(daemon.processId());
        PrintTask task(set);
        task.to = rows;
        SectionPrintRun run(task, [](PdfDocument&, int) -> Status { return {}; });
        run.setHandOver(handOverTo(service, QStringLiteral("Raw"), QStringLiteral("Rows"), 60000));
        SectionRunOutcome outcome;
        QEventLoop loop;
        QObject::connect(&run, &SectionPrintRun::finished, [&](const SectionRunOutcome& ended) {
            outcome = ended;
            loop.quit();
        });
        run.start();
        loop.exec();
        daemonMs += processCpuMs(daemon.processId()) - daemonBefore;
        printPeak = std::max(printPeak, double(statusKb("VmHWM:") - beforePrint) / 1024.0);
        if (outcome.state != SectionRunOutcome::State::Done || outcome.pagesPrinted != rows) {
            state.SkipWithError(("the run did not print every row: " + outcome.reason).toStdString().c_str());
            return;
        }
        sections = outcome.sections;
    }
    const double jobs = double(sections) * double(state.iterations());
    state.counters["rows/s"] =
            benchmark::Counter(double(wanted) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["jobs"] = sections;
    state.counters["msPerJob"] = jobs > 0 ? double(service->handingNs) / 1e6 / jobs : 0;
    state.counters["daemonCpuMsPerJob"] = jobs > 0 ? daemonMs / jobs : 0;
    state.counters["printPeakMiB"] = printPeak;
}

BENCHMARK(BM_PrintCsvRowsToCups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The hand-over alone: one 30-label section of the label above, handed to CUPS 200 times in a row as the
// print page does (one hand-over thread per run); what a job costs in wall time and the daemon's CPU.
void BM_HandSectionsToCups(benchmark::State& state)
{
    warmUp();
    const test::CupsDaemon& daemon = cupsDaemon();
    if (!daemon.failure().isEmpty()) {
        state.SkipWithError(("no CUPS daemon: " + daemon.failure()).toStdString().c_str());
        return;
    }
    int rows = 0;
    const auto set = boundSet(csvOf(30), rows);
    if (!set) {
        state.SkipWithError("the spreadsheet did not bind");
        return;
    }
    SavedSection section;
    PrintTask task(set);
    task.to = rows;
    SectionPrintRun run(task, [&](PdfDocument& document, int) -> Status {
        section.pdf = document.save();
        section.pageSize = document.firstPage()->size;
        section.pages = document.pageCount();
        return {};
    });
    if (run.runToEnd().sections != 1) {
        state.SkipWithError("the label did not make one section");
        return;
    }
    constexpr int kJobs = 200;
    auto service = std::make_shared<CupsPrintService>();
    double daemonMs = 0;
    for (auto _ : state) {
        const double before = processCpuMs(daemon.processId());
        SectionHandOver::Settings settings =
                handOverTo(service, QStringLiteral("Raw"), QStringLiteral("Rows"), 60000);
        settings.waitingSections = kJobs;
        SectionHandOver handOver(std::move(settings));
        int answered = 0;
        QString failure;
        QEventLoop loop;
        QObject::connect(&handOver, &SectionHandOver::answered, [&](int, const Status& accepted) {
            if (!accepted.ok())
                failure = accepted.error().message;
            if (++answered == kJobs || !accepted.ok())
                loop.quit();
        });
        for (int i = 1; i <= kJobs; ++i) {
            section.number = i;
            handOver.push(section);
        }
        loop.exec();
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
        daemonMs += processCpuMs(daemon.processId()) - before;
    }
    const double jobs = double(kJobs) * double(state.iterations());
    state.counters["msPerJob"] =
            benchmark::Counter(jobs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["daemonCpuMsPerJob"] = daemonMs / jobs;
}

BENCHMARK(BM_HandSectionsToCups)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The drawing alone, without PDF pages: how much of a run is the label surface.
void BM_DrawRowsOnly(benchmark::State& state)
{
    const int wanted = static_cast<int>(state.range(0));
    warmUp();
    int rows = 0;
    const auto source = boundSet(csvOf(wanted), rows);
    if (!source) {
        state.SkipWithError("the spreadsheet did not bind");
        return;
    }
    for (auto _ : state) {
        PrintTask task(std::make_shared<TemplateSet>(*source));
        task.to = rows;
        PrintTaskQueue queue(task);
        while (SingleRowPrintTask* row = queue.currentRow()) {
            if (row->prepare() != PrintResult::success)
                state.SkipWithError("a row failed");
            queue.advance();
        }
    }
}

BENCHMARK(BM_DrawRowsOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
