#include "model/template_set.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

namespace {

using orv::Content;
using orv::CustomData;
using orv::TElement;
using orv::TemplateSet;

// A page of 1,000 elements of every kind: texts with serial and quote parts, barcodes, and tables of cells.
std::string thousandElementSet()
{
    TemplateSet set = TemplateSet::create(1700000000000, QStringLiteral("Bench set"), 800, 480, 1, 2);
    auto& elements = set.templates.front().elements;
    for (int i = 0; elements.size() < 1000; ++i) {
        TElement element;
        element.type = i % 17;
        element.id = 1700000000000 + i;
        element.width = 160 + i % 50;
        element.height = 40;
        element.startX = i % 800;
        element.startY = (i * 7) % 480;
        element.zOrder = i;
        element.style = QStringLiteral("rotation:90;textAlign:1;bold:true;versions:3.0;lineSpacing:0.0;"
                                       "letterSpacing:0.0;fontSize:24.0;fontId:3;");
        Content content(QStringLiteral("Label text %1").arg(i));
        if (i % 3 == 0) {
            CustomData serial;
            serial.from = CustomData::kSerial;
            serial.content = QStringLiteral("0001");
            CustomData quote;
            quote.from = CustomData::kQuote;
            quote.content = QString::number(element.id - 1);
            content.list = std::vector<CustomData>{serial, quote};
        }
        element.contents.push_back(content);
        if (element.type == 9) {
            for (int cell = 0; cell < 4; ++cell) {
                TElement c = element;
                c.type = 10;
                c.id += cell + 1;
                element.cells.push_back(c);
            }
            element.colWidths = {orv::CellNum{80.0}, orv::CellNum{80.5}};
            element.rowHeights = {orv::CellNum{40.0}, orv::CellNum{40.0}};
        }
        elements.push_back(element);
    }
    return set.toJsonText().toStdString();
}

const std::string& benchText()
{
    // glibc hands the heap top back to the system when a whole document is freed, and the parse-only loop
    // frees everything it built each round while the reader keeps records above the parsed tree. Keeping
    // freed memory makes both pay the same allocator costs.
    static const int keepHeap = mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    static const std::string text = thousandElementSet();
    benchmark::DoNotOptimize(keepHeap);
    return text;
}

// The baseline: ordered_json::parse on the same text, through the same non-throwing call the reader uses.
void BM_ParseJsonOnly(benchmark::State& state)
{
    const std::string& text = benchText();
    for (auto _ : state) {
        auto json = orv::JsonRead::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

void BM_ReadTemplateSet(benchmark::State& state)
{
    const std::string& text = benchText();
    for (auto _ : state) {
        auto set = TemplateSet::fromJsonText(text);
        if (!set.ok())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ReadTemplateSet)->Unit(benchmark::kMillisecond);

void BM_WriteTemplateSet(benchmark::State& state)
{
    const TemplateSet set = TemplateSet::fromJsonText(benchText()).value();
    for (auto _ : state) {
        QByteArray text = set.toJsonText();
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK(BM_WriteTemplateSet)->Unit(benchmark::kMillisecond);

} // namespace
