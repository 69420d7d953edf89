/*
 * Fills a temporary library once, then drives a real page widget through three cases: opening the
 * big folder, scrolling it, and relisting it after a save in another folder. Each case makes its
 * own page over the shared store and pumps events by hand until the page is idle. A clock hooked
 * to the event dispatcher separates work on the UI thread from waiting, so its figures can differ
 * from the wall time the benchmark reports. The card count is checked where a listing is timed, so
 * a partial listing cannot pass as a fast one.
 */
#include "base/event_bus.h"
#include "bench_run.h"
#include "editor/edit_events.h"
#include "library/local_template_v1_page.h"
#include "model/template_file.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

// A folder of 10,000 templates in the local library, in a 1366 × 768 window: its first screen must show
// within 200 ms, it must scroll at 30 frames a second or more, and a save in another folder must cost the
// UI thread no more than 50 ms.

namespace {

using namespace orv;

constexpr int kSets = 10000;
// Lies outside the ids of the big folder, 1000 to 10999, so the two never collide.
constexpr qint64 kElsewhere = 50000;
const QSize kWindow(1366, 768);

QByteArray thumbnailPng()
{
    QImage image(240, 144, QImage::Format_RGB32);
    image.fill(QColor(0xCC, 0xE0, 0xF5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TemplateFile labelSet(qint64 id, const QString& path)
{
    TemplateFile set = TemplateFile::createTemplateSet(
            id, QStringLiteral("Shelf label %1").arg(id), path, 400, 240, id, id);
    set.thumbnail = FileUtils::getTemplateSetDirPath(id) + QStringLiteral("/thumb.png");
    TElement element;
    element.type = 1;
    // Keeps element ids distinct across sets: set 1000 gets 10000, set 1001 gets 10010.
    element.id = id * 10;
    element.width = 200;
    element.height = 60;
    element.contents.push_back(Content(QStringLiteral("ABC-%1").arg(id)));
    set.templates.front().elements.push_back(element);
    return set;
}

void insertRows(sqlite3* raw, const QList<TemplateFile>& entries)
{
    // The first entry decides the columns, so the list must not be empty. Later rows are looked up
    // by column name, and a column that a row lacks is bound as NULL.
    const QStringList columns = entries.front().toDb().keys();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QByteArray sql = QStringLiteral("insert into table_templateSet (%1) values (%2)")
                                   .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, sql.constData(), -1, &insert, nullptr);
    for (const TemplateFile& entry : entries) {
        const QVariantMap row = entry.toDb();
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant value = row.value(columns.at(c));
            // Tested before the types, because a null QString still reports the string type and
            // would be stored as empty text.
            if (value.isNull()) {
                sqlite3_bind_null(insert, c + 1);
            } else if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy; the bytes are gone before the
                // statement is stepped.
                sqlite3_bind_blob(
                        insert, c + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::QString) {
                sqlite3_bind_text(insert, c + 1, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(insert, c + 1, value.toLongLong());
            }
        }
        sqlite3_step(insert);
        // A reset readies the statement for the next row but keeps the old bindings, which is why
        // NULLs are bound explicitly above.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// The folder "Shelf" with kSets templates and their thumbnails, and the folder "Other" with one template.
struct Library
{
    // Declared before the database helper, so it is destroyed after it and the folder outlives the
    // helper.
    QTemporaryDir dir;
    std::unique_ptr<TemplateDbHelper> db;

    Library()
    {
        FileUtils::setRoot(dir.filePath(QStringLiteral("Documents")));
        FileUtils::init();
        Translations::instance().setLocale(QStringLiteral("en"));
        db = std::make_unique<TemplateDbHelper>(dir.path());
        // The direct insert below needs its table in place, and nothing here creates it, so the
        // helper must finish opening first.
        db->opened().waitForFinished();
        // Only a plain pointer is handed over; the unique_ptr keeps ownership.
        TemplateDbHelper::setInstance(db.get());
        const QByteArray png = thumbnailPng();
        QList<TemplateFile> entries{
                TemplateFile::createDirectory(
                        QStringLiteral("shelf"), 1, QStringLiteral("Shelf"), QStringLiteral("0"), 1, 1),
                TemplateFile::createDirectory(
                        QStringLiteral("other"), 2, QStringLiteral("Other"), QStringLiteral("0"), 2, 2)};
        for (qint64 id = 1000; id < 1000 + kSets; ++id)
            entries.append(labelSet(id, QStringLiteral("shelf")));
        entries.append(labelSet(kElsewhere, QStringLiteral("other")));
        for (const TemplateFile& entry : std::as_const(entries)) {
            // Folders get no thumbnail path here, and the path is dereferenced below.
            if (entry.dir)
                continue;
            (void)FileUtils::createTemplateSetDir(entry.id);
            QFile file(*FileUtils::getFile(*entry.thumbnail));
            file.open(QIODevice::WriteOnly);
            file.write(png);
        }
        sqlite3* raw = nullptr;
        sqlite3_open(db->filePath().toUtf8().constData(), &raw);
        // One transaction covers all 10,003 rows; otherwise SQLite would commit after every
        // insert.
        sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
        insertRows(raw, entries);
        sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
};

// Built on the first call and then shared, so the filling happens during a benchmark's setup,
// outside its timed loop.
Library& library()
{
    static Library instance;
    return instance;
}

// Time the UI thread spends handling events, leaving out the time it waits for them.
class BusyClock
{
public:
    BusyClock()
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        // Closes a busy stretch: awake at 10 ms and about to block at 25 ms gives a stretch of 15
        // ms.
        m_connections.append(QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            m_blockStart = m_wall.nsecsElapsed();
            m_longest = std::max(m_longest, m_blockStart - m_busyStart);
        }));
        m_connections.append(QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
            // The dispatcher can report awake without having blocked, and -1 marks that case.
            // Blocking at 25 ms and waking at 65 ms adds 40 ms of waiting, so at 70 ms the busy
            // time is 30 ms.
            if (m_blockStart >= 0)
                m_blocked += m_wall.nsecsElapsed() - m_blockStart;
            m_blockStart = -1;
            m_busyStart = m_wall.nsecsElapsed();
        }));
        m_wall.start();
    }

    // The handlers capture this object while the dispatcher lives on, so they must go with the
    // clock.
    ~BusyClock()
    {
        for (const QMetaObject::Connection& connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }

    [[nodiscard]] double busyMs() const
    {
        return static_cast<double>(m_wall.nsecsElapsed() - m_blocked) / 1e6;
    }

    /// The longest stretch without a wait: the longest the window did not answer.
    [[nodiscard]] double longestMs() const
    {
        // The stretch still running has not been closed by a wait, so it is compared as well.
        return static_cast<double>(std::max(m_longest, m_wall.nsecsElapsed() - m_busyStart)) / 1e6;
    }

private:
    QElapsedTimer m_wall;
    qint64 m_blocked = 0;
    qint64 m_blockStart = -1;
    qint64 m_busyStart = 0;
    qint64 m_longest = 0;
    QList<QMetaObject::Connection> m_connections;
};

// What a running event loop does between events: delete the cards let go. Outside exec() the bench does it.
void deleteLeftCards()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until the page has its listing.
void waitIdle(LocalTemplateV1Page& page)
{
    // Sleeps until an event arrives instead of spinning; these are the waits that BusyClock
    // subtracts.
    while (!page.isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    deleteLeftCards();
}

// Turns the kB figure into MiB: "VmRSS: 204800 kB" gives 200. Returns 0 if the file or the line is
// not there.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

std::unique_ptr<LocalTemplateV1Page> topLevelPage()
{
    (void)library();
    // The library must exist by now, since building it sets the file root and the shared database
    // helper.
    auto page = std::make_unique<LocalTemplateV1Page>();
    page->resize(kWindow);
    page->show();
    waitIdle(*page);
    return page;
}

// Expects a page that lists the top level; without a match the result is a default TemplateFile.
TemplateFile shelfFolder(const LocalTemplateV1Page& page)
{
    for (const TemplateFile& folder : page.folders()) {
        if (folder.sId == QLatin1String("shelf"))
            return folder;
    }
    return {};
}

QScrollBar* scrollBar(LocalTemplateV1Page& page)
{
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("libraryScroll"));
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

// From a double-click on the folder to its first screen of cards painted.
void BM_OpenFolder10k(benchmark::State& state)
{
    auto page = topLevelPage();
    const TemplateFile shelf = shelfFolder(*page);
    double busy = 0;
    for (auto _ : state) {
        BusyClock clock;
        page->openFolder(shelf);
        waitIdle(*page);
        page->repaint();
        busy += clock.busyMs();
        state.PauseTiming();
        if (page->templates().size() != kSets)
            state.SkipWithError("wrong card count");
        // Goes back to the top level with the timer paused, so every round opens the folder from
        // the same place.
        page->jumpToPath(page->pathStack().front());
        waitIdle(*page);
        state.ResumeTiming();
    }
    // Opened once more so that the memory figure is taken with the folder's listing loaded.
    page->openFolder(shelf);
    waitIdle(*page);
    state.counters["ui_ms"] = busy / static_cast<double>(state.iterations());
    state.counters["rss_mb"] = residentMb();
}

BENCHMARK(BM_OpenFolder10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One wheel step (120 px) down the folder and the frame painted; the counter is frames per second.
void BM_ScrollFolder10k(benchmark::State& state)
{
    auto page = topLevelPage();
    page->openFolder(shelfFolder(*page));
    waitIdle(*page);
    QScrollBar* bar = scrollBar(*page);
    // A bar that was found also proves that the scroll area exists, so the lookup below can be
    // dereferenced.
    if (bar == nullptr || bar->maximum() <= 0) {
        state.SkipWithError("the folder does not scroll");
        return;
    }
    QWidget* viewport = page->findChild<QScrollArea*>(QStringLiteral("libraryScroll"))->viewport();
    int frames = 0;
    QElapsedTimer wall;
    wall.start();
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        const int next = bar->value() + 120;
        // Wraps to the top past the end: with a maximum of 1000, a step from 900 would reach 1020
        // and goes to 0 instead. That long jump counts as a frame too.
        bar->setValue(next > bar->maximum() ? 0 : next);
        QCoreApplication::processEvents();
        deleteLeftCards();
        // Paints at once, where update() would only queue it, so the painting falls inside this
        // frame's time.
        viewport->repaint();
        longest = std::max(longest, static_cast<double>(frame.nsecsElapsed()) / 1e6);
        ++frames;
    }
    state.counters["fps"] = frames / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
    state.counters["worst_frame_ms"] = longest;
}

BENCHMARK(BM_ScrollFolder10k)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// A template saved in another folder while the big folder is shown: the time the UI thread is busy from
// the update record to the relisted folder, and its longest stretch.
void BM_SaveElsewhere10k(benchmark::State& state)
{
    auto page = topLevelPage();
    page->openFolder(shelfFolder(*page));
    waitIdle(*page);
    TemplateFile other = labelSet(kElsewhere, QStringLiteral("other"));
    double busy = 0;
    double longest = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new name each round makes every save a real change. Saving is untimed; only the page's
        // reaction is measured.
        other.name = QStringLiteral("Renamed %1").arg(++round);
        library().db->save(other).waitForFinished();
        state.ResumeTiming();
        BusyClock clock;
        EventBusExt::getDefault().fire(LocalTemplateUpdateEvent{{}, kElsewhere});
        // Gives work queued by the event a chance to start before waitIdle asks whether the page
        // is idle.
        QCoreApplication::processEvents();
        waitIdle(*page);
        page->repaint();
        busy += clock.busyMs();
        // The worst stretch over all rounds, whereas ui_ms is the mean per round.
        longest = std::max(longest, clock.longestMs());
        if (page->templates().size() != kSets)
            state.SkipWithError("wrong card count");
    }
    state.counters["ui_ms"] = busy / static_cast<double>(state.iterations());
    state.counters["longest_ms"] = longest;
}

BENCHMARK(BM_SaveElsewhere10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The plain event loop reports when it waits, which the busy clock needs.
    qputenv("QT_NO_GLIB", "1");
    // Comes after the variable is set, because Qt chooses its event dispatcher when the
    // application is created.
    return orv::bench::run<QApplication>(argc, argv);
}
