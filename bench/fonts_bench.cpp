#include "fonts/font_registry.h"
#include "fonts/font_util_fonts.h"

#include <benchmark/benchmark.h>

// The start-up font scan over this machine's font folders: every file read (a first start, or files new
// since the last one), and every file found in the cache of the last scan. The page cache is warm after the
// first round, so the first figure is the parsing cost, not the disk's.

namespace {

QHash<QString, orv::Font> cacheOf(const QList<orv::Font>& fonts)
{
    QHash<QString, orv::Font> cache;
    for (const orv::Font& font : fonts)
        cache.insert(font.url, font);
    return cache;
}

void BM_ScanWithoutCache(benchmark::State& state)
{
    const QStringList folders = orv::FontUtil::systemFontFolders();
    qsizetype found = 0;
    for (auto _ : state)
        found = orv::FontUtil::scanSystemFonts({}, folders).size();
    state.counters["fonts"] = double(found);
}

void BM_ScanWithCache(benchmark::State& state)
{
    const QStringList folders = orv::FontUtil::systemFontFolders();
    const auto cache = cacheOf(orv::FontUtil::scanSystemFonts({}, folders));
    qsizetype found = 0;
    for (auto _ : state)
        found = orv::FontUtil::scanSystemFonts(cache, folders).size();
    state.counters["fonts"] = double(found);
}

// What the UI thread does when the scan hands its list over: registration, then the first draw's lookup.
void BM_RegisterAndResolve(benchmark::State& state)
{
    const auto fonts = orv::FontUtil::scanSystemFonts({}, orv::FontUtil::systemFontFolders());
    for (auto _ : state) {
        orv::FontRegistry registry;
        for (const orv::Font& font : fonts)
            registry.registerFile(font.fontFamily, font.url);
        for (const orv::Font& font : fonts)
            benchmark::DoNotOptimize(registry.resolve(font.fontFamily));
    }
}

} // namespace

BENCHMARK(BM_ScanWithoutCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanWithCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterAndResolve)->Unit(benchmark::kMillisecond);
