#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// From starting the program to its main window shown, in a home that has run it once (warm: folders,
// preferences and catalogue exist, files are in the page cache). The program quits itself after showing.
void BM_StartToWindowShown(benchmark::State& state)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("ORV_SMOKE_TEST"), QStringLiteral("quit"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto runOnce = [&]() -> double {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(ORV_TAGMILL_PATH), {});
        QByteArray output;
        double seconds = -1;
        while (process.waitForReadyRead(10000)) {
            output += process.readAllStandardOutput();
            if (output.contains("orvelle: window shown")) {
                seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
                break;
            }
        }
        process.waitForFinished(10000);
        return seconds;
    };
    runOnce();
    for (auto _ : state) {
        const double seconds = runOnce();
        if (seconds < 0) {
            state.SkipWithError("the window was not shown");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_StartToWindowShown)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);

} // namespace
