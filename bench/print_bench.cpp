#include "base/screen_utils.h"
#include "model/el_data.h"
#include "model/template_set.h"
#include "print/pdf_document.h"
#include "print/print_task.h"
#include "print/section_print_run.h"
#include "render/el_widget.h"
#include "render/render_text_measurer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

// Spreadsheet rows printed to PDF sections, everything but the hand-over to the printer: a 50 × 30 mm label
// with a text bound to a "name" column and a Code 128 bound to a "code" column.

namespace {

using orv::Content;
using orv::ElData;

std::shared_ptr<orv::TemplateSet> rowsSet(int rows)
{
    orv::RenderTextMeasurer::install();
    orv::ScreenUtils::init1MM(8, 1);
    std::vector<Content> names;
    std::vector<Content> codes;
    for (int i = 1; i <= rows; ++i) {
        names.emplace_back(QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0')));
        codes.emplace_back(QStringLiteral("SKU-%1").arg(i, 8, 10, QLatin1Char('0')));
    }
    auto text = ElData::text(0, 0, {Content(QStringLiteral("Item 00001"))});
    text->frame->x = 16;
    text->frame->y = 8;
    text->frame->size = QSizeF(368, 48);
    orv::ElWidget::setElTextWidgetSize(*text, 8);
    auto barcode = ElData::barcode(0, 0, {Content(QStringLiteral("SKU-00000001"))});
    barcode->frame->x = 16;
    barcode->frame->y = 72;
    barcode->frame->size = QSizeF(368, 152);
    orv::ElWidget::setElBarCodeWidgetSize(*barcode, 8);

    auto set = std::make_shared<orv::TemplateSet>(
            orv::TemplateSet::create(1, QStringLiteral("Rows"), 400, 240, std::nullopt, std::nullopt));
    set->page_size = rows;
    orv::Template& page = set->templates.front();
    for (auto& [element, contents] : {std::pair{text, &names}, std::pair{barcode, &codes}}) {
        std::optional<orv::TElement> stored = ElData::toTElementIfNeeded(*element, 1.0);
        stored->contents = *contents;
        stored->sourceType = 1;
        page.elements.push_back(*stored);
    }
    return set;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The program has its fonts and symbol tables loaded long before it prints; so does the benchmark.
void warmUp()
{
    orv::PrintTask task(rowsSet(1));
    orv::SectionPrintRun run(task, [](orv::PdfDocument& document, int) -> orv::Status {
        (void)document.save();
        return {};
    });
    (void)run.runToEnd();
}

void BM_PrintRowsToPdfSections(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const auto source = rowsSet(rows);
    warmUp();
    qint64 bytes = 0;
    for (auto _ : state) {
        // Printing works on a copy of the set, as a run does.
        orv::PrintTask task(std::make_shared<orv::TemplateSet>(*source));
        task.to = rows;
        orv::SectionPrintRun run(task, [&bytes](orv::PdfDocument& document, int) -> orv::Status {
            bytes += document.save().size();
            return {};
        });
        const orv::SectionRunOutcome outcome = run.runToEnd();
        if (outcome.state != orv::SectionRunOutcome::State::Done || outcome.pagesPrinted != rows)
            state.SkipWithError("the run did not print every row");
    }
    state.counters["rows/s"] =
            benchmark::Counter(static_cast<double>(rows) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peakMB"] = peakMegabytes();
    state.counters["pdfKB/row"] = bytes / 1024.0 / rows / std::max<qint64>(1, state.iterations());
}

BENCHMARK(BM_PrintRowsToPdfSections)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// The drawing alone, without PDF pages: how much of a run is the label surface.
void BM_DrawRowsOnly(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const auto source = rowsSet(rows);
    warmUp();
    for (auto _ : state) {
        orv::PrintTask task(std::make_shared<orv::TemplateSet>(*source));
        task.to = rows;
        orv::PrintTaskQueue queue(task);
        while (orv::SingleRowPrintTask* row = queue.currentRow()) {
            if (row->prepare() != orv::PrintResult::success)
                state.SkipWithError("a row failed");
            queue.advance();
        }
    }
}

BENCHMARK(BM_DrawRowsOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
