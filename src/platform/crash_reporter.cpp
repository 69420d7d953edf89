#include "platform/crash_reporter.h"

#include "base/time_utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

namespace orv::CrashReporter {
namespace {

struct State
{
    QString folder;
    std::terminate_handler previousTerminate = nullptr;
    QtMessageHandler previousHandler = nullptr;
    bool installed = false;
    std::atomic<int> counter{0};
};

State& state()
{
    static State s;
    return s;
}

// Filled at install so the signal handler needs no allocation: only open, write and close run there.
char g_signalPath[4096] = {};
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

void writeRaw(int fd, const char* text)
{
    const ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

void onFatalSignal(int signalNumber)
{
    if (g_signalPath[0] != '\0') {
        const int fd = ::open(g_signalPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            writeRaw(fd, "kind: fatal signal\ndetail: ");
            writeRaw(fd, strsignal(signalNumber));
            writeRaw(fd, "\n");
            ::close(fd);
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void onTerminate()
{
    QString detail = QStringLiteral("terminate called without an active exception");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            detail = QString::fromUtf8(error.what());
        } catch (...) {
            detail = QStringLiteral("unknown exception");
        }
    }
    writeReport(QStringLiteral("uncaught exception"), detail);
    std::abort();
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        writeReport(QStringLiteral("fatal message"), message);
    if (const QtMessageHandler previous = state().previousHandler)
        previous(type, context, message);
}

} // namespace

void install(const QString& folder)
{
    State& s = state();
    s.folder = folder;
    QDir().mkpath(folder);
    const QByteArray signalPath =
            QFile::encodeName(QDir(folder).filePath(QStringLiteral("crash-signal-%1.txt").arg(::getpid())));
    if (static_cast<size_t>(signalPath.size()) < sizeof(g_signalPath))
        std::memcpy(g_signalPath, signalPath.constData(), static_cast<size_t>(signalPath.size()) + 1);
    if (s.installed)
        return;
    s.installed = true;
    s.previousTerminate = std::set_terminate(onTerminate);
    s.previousHandler = qInstallMessageHandler(onMessage);
    for (const int signalNumber : kSignals)
        std::signal(signalNumber, onFatalSignal);
}

void uninstall()
{
    State& s = state();
    if (!s.installed)
        return;
    std::set_terminate(s.previousTerminate);
    qInstallMessageHandler(s.previousHandler);
    for (const int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
    s.installed = false;
    s.folder.clear();
    g_signalPath[0] = '\0';
}

QString reportFolder()
{
    return state().folder;
}

std::optional<QString> writeReport(const QString& kind, const QString& detail)
{
    State& s = state();
    if (s.folder.isEmpty() || !QDir().mkpath(s.folder))
        return std::nullopt;
    const qint64 millis = TimeUtils::currentTimeMillis();
    const QString name = QStringLiteral("crash-%1-%2.txt")
                                 .arg(QDateTime::fromMSecsSinceEpoch(millis).toString(
                                         QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                                 .arg(s.counter.fetch_add(1));
    const QString path = QDir(s.folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QString text =
            QStringLiteral("kind: %1\ntime: %2\ndetail: %3\n")
                    .arg(kind, QDateTime::fromMSecsSinceEpoch(millis).toString(Qt::ISODateWithMs), detail);
    file.write(text.toUtf8());
    if (!file.commit())
        return std::nullopt;
    return path;
}

} // namespace orv::CrashReporter
