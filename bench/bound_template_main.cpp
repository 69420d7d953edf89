#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "bench_bind.h"
#include "bench_run.h"
#include "editor/action_stack.h"
#include "editor/edit_events.h"
#include "editor/editor_session.h"
#include "editpage/template_page.h"
#include "library/library_actions.h"
#include "library/recent_template_page.h"
#include "render/render_text_measurer.h"
#include "sheet/excel_binding.h"
#include "sheet/excel_file_reader.h"
#include "sheet/excel_grid.h"
#include "shell/app_events.h"
#include "shell/page_load_view.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

// A template bound to a spreadsheet of 100,000 rows in the library, seen by a user: the "Recently" page
// after a start until its card shows, the editor opened from that card until it is drawn, and the
// data-page drop-down of its 100,000 pages driven from the keyboard.

namespace {

using namespace orv;

constexpr int kRows = 100000;
constexpr qint64 kBoundId = 777;
const QSize kWindow(1366, 768);

// A catalogue holding one set bound to kRows rows (a text and a Code 128), made and saved the way the
// import page and the Save button make it, plus a few plain sets opened before it.
struct Library
{
    QTemporaryDir dir;
    std::unique_ptr<TemplateDbHelper> db;
    bool ready = false;

    Library()
    {
        FileUtils::setRoot(dir.filePath(QStringLiteral("Documents")));
        (void)FileUtils::init();
        Translations::instance().setLocale(QStringLiteral("en"));
        RenderTextMeasurer::install();
        ScreenUtils::init1MM(8, 1);
        db = std::make_unique<TemplateDbHelper>(dir.path());
        db->opened().waitForFinished();
        TemplateDbHelper::setInstance(db.get());
        TemplatePage::setDefaultCatalogue(db.get());
        for (qint64 id = 1; id <= 5; ++id) {
            TemplateSet plain = TemplateSet::create(id, QStringLiteral("Plain %1").arg(id), 400, 240, id, id);
            plain.tm_open = id;
            (void)db->save(plain).result();
        }
        const auto grid = bench::chosenGrid(kRows);
        auto set = std::make_shared<TemplateSet>(
                TemplateSet::create(kBoundId, QStringLiteral("Bound rows"), 400, 240, 10, 10));
        auto session = std::make_unique<EditorSession>(set, std::make_shared<ActionStack>(), nullptr);
        session->setCatalogue(db.get());
        session->layoutWindow(QSizeF(1280, 720));
        session->load();
        EventBusExt::getDefault().drain();
        auto columns = grid ? ExcelBinding::addExcelElement(*grid, 1700000000000) : std::nullopt;
        if (!columns || columns->size() != 2)
            return;
        session->addExcelData(*columns);
        ready = bench::save(*session) && session->pageCount() == kRows;
        session.reset();
        EventBusExt::getDefault().drain();
        QCoreApplication::processEvents();
    }
};

Library& library()
{
    static Library instance;
    return instance;
}

void drain()
{
    EventBusExt::getDefault().drain();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EventBusExt::getDefault().drain();
    }
    return true;
}

// From the "Recently" page made (as at a start) to its cards painted, the bound set's among them.
void BM_RecentWithBoundSet(benchmark::State& state)
{
    if (!library().ready) {
        state.SkipWithError("the bound set was not made");
        return;
    }
    for (auto _ : state) {
        auto page = std::make_unique<RecentTemplatePage>(RecentTemplatePage::Kind::Recent);
        page->resize(kWindow);
        page->show();
        auto* load = page->findChild<PageLoadView*>();
        if (!waitFor([&] { return load->state() == PageLoadState::Content; })) {
            state.SkipWithError("the cards never showed");
            return;
        }
        if (page->findChildren<QWidget*>(QStringLiteral("templateCard")).size() != 6) {
            state.SkipWithError("wrong card count");
            return;
        }
        QPixmap painted = page->grab();
        benchmark::DoNotOptimize(painted);
        state.PauseTiming();
        page.reset();
        drain();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RecentWithBoundSet)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The bound set as the "Recently" listing hands it to its card.
std::optional<TemplateSet> listedBoundSet()
{
    auto listed = library().db->getAllSetsByOpenTime(PageDecoding::Deferred).result();
    if (!listed.ok())
        return std::nullopt;
    for (const TemplateSet& set : std::as_const(*listed)) {
        if (set.id == kBoundId)
            return set;
    }
    return std::nullopt;
}

// What the main window does with the card's open request: a new editing page for the set.
struct EditorOpener
{
    std::unique_ptr<TemplatePage> page;
    Subscription subscription;

    EditorOpener()
        : subscription(
                EventBusExt::getDefault().on<TemplateEditEvent>([this](const TemplateEditEvent& event) {
                    page = std::make_unique<TemplatePage>(event.set);
                    page->resize(kWindow);
                    page->show();
                }))
    {}
};

// From the card's open (pages read from the listed set) to the editor's first drawn frame.
void BM_OpenBoundFromCard(benchmark::State& state)
{
    if (!library().ready) {
        state.SkipWithError("the bound set was not made");
        return;
    }
    const std::optional<TemplateSet> listed = listedBoundSet();
    if (!listed) {
        state.SkipWithError("the bound set is not listed");
        return;
    }
    EditorOpener opener;
    for (auto _ : state) {
        LibraryActions::openTemplate(*listed);
        if (!waitFor([&] { return opener.page != nullptr; })) {
            state.SkipWithError("no editor opened");
            return;
        }
        QCoreApplication::processEvents();
        QPixmap painted = opener.page->grab();
        benchmark::DoNotOptimize(painted);
        state.PauseTiming();
        if (opener.page->session().pageCount() != kRows)
            state.SkipWithError("wrong data page count");
        opener.page.reset();
        drain();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenBoundFromCard)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return orv::bench::run<QApplication>(argc, argv);
}
