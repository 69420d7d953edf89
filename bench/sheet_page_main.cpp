#include "bench_run.h"
#include "sheet/excel_data.h"
#include "sheet/excel_detail_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

// The sheet grid must open at once whatever the sheet's width: one value in the last column (XFD) makes
// every row 16,384 columns wide.

namespace {

using namespace orv;

constexpr int kLastColumn = 16383;

std::shared_ptr<const ExcelData> wideSheet()
{
    std::vector<std::vector<std::optional<QString>>> rows;
    for (int r = 0; r < 200; ++r) {
        rows.push_back(
                {QStringLiteral("code %1").arg(r), QStringLiteral("name %1").arg(r), QString::number(r)});
        if (r == 0) {
            rows.back().resize(kLastColumn + 1);
            rows.back()[kLastColumn] = QStringLiteral("far");
        }
    }
    auto data = std::make_shared<ExcelData>();
    data->sheets.push_back(ExcelSheet::fromRows(QStringLiteral("Wide"), rows));
    return data;
}

std::unique_ptr<ExcelDetailPage> openPage(const std::shared_ptr<const ExcelData>& data)
{
    auto page = std::make_unique<ExcelDetailPage>(1, ElementType::Text, 99, data, nullptr);
    page->resize(1280, 720);
    page->show();
    QApplication::processEvents();
    return page;
}

// From the workbook to the first painted grid.
void BM_OpenWideSheet(benchmark::State& state)
{
    const auto data = wideSheet();
    for (auto _ : state) {
        auto page = openPage(data);
        QPixmap painted = page->grab();
        benchmark::DoNotOptimize(painted);
        state.PauseTiming();
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenWideSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// "First row as title" reloads the sheet and repaints the grid.
void BM_ToggleTitleRowWideSheet(benchmark::State& state)
{
    const auto data = wideSheet();
    auto page = openPage(data);
    auto* toggle = page->findChild<QCheckBox*>(QStringLiteral("excelFirstRowAsTitle"));
    if (toggle == nullptr) {
        state.SkipWithError("no title row check box");
        return;
    }
    for (auto _ : state) {
        toggle->click();
        QPixmap painted = page->grab();
        benchmark::DoNotOptimize(painted);
    }
}

BENCHMARK(BM_ToggleTitleRowWideSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return orv::bench::run<QApplication>(argc, argv);
}
