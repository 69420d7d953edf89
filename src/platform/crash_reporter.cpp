/*
 * Writes failure reports along two separate paths. Uncaught exceptions and fatal Qt messages go
 * through writeReport, which uses Qt freely and creates a new file each time. Fatal signals go
 * through onFatalSignal, which appends to a path prepared by install, using plain system calls.
 * install saves the handlers it replaces and uninstall puts them back.
 */
#include "platform/crash_reporter.h"

#include "base/time_utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iterator>

namespace orv::CrashReporter {
namespace {

// The previous handlers are meaningful only while installed is true; the counter runs on across
// uninstall and install.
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

// Everything the fatal-signal handler touches is made at install: the handler allocates nothing and calls
// only async-signal-safe functions (open, write, close, clock_gettime, sigaction, raise).
char g_signalPath[4096] = {};
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
struct sigaction g_previousActions[std::size(kSignals)] = {};
// A stack overflow leaves no room on the thread's own stack, so the handler runs on this one.
constexpr size_t kAltStackSize = 256 * 1024;
alignas(64) char g_altStack[kAltStackSize];
bool g_altStackInstalled = false;

// A null result makes the handler write the bare number instead.
const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    default:
        return nullptr;
    }
}

void writeRaw(int fd, const char* text)
{
    size_t left = std::strlen(text);
    // write may accept only part of the text, so the loop continues with the rest and gives up on
    // an error.
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Decimal digits of `value` into `buffer` (at least 21 bytes), without the C library's formatting.
const char* formatNumber(unsigned long long value, char* buffer, size_t size)
{
    char* end = buffer + size - 1;
    *end = '\0';
    char* at = end;
    // Digits are produced from the last to the first: 42 stores '2', then '4' before it, and the
    // result points at the '4'. Testing after the first pass makes 0 come out as "0".
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && at > buffer);
    return at;
}

void onFatalSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (g_signalPath[0] != '\0') {
        // O_APPEND keeps what an earlier signal in this process wrote, because the file name
        // depends on the process id and not on the time.
        const int fd = ::open(g_signalPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char number[24];
            writeRaw(fd, "kind: fatal signal\nsignal: ");
            if (const char* name = signalName(signalNumber)) {
                writeRaw(fd, name);
            } else {
                writeRaw(fd, "signal ");
                writeRaw(fd, formatNumber(static_cast<unsigned>(signalNumber), number, sizeof number));
            }
            timespec now{};
            if (::clock_gettime(CLOCK_REALTIME, &now) == 0) {
                writeRaw(fd, "\ntime (ms since 1970-01-01 UTC): ");
                // Whole seconds become milliseconds and the nanoseconds are cut down: 5 s and
                // 7,900,000 ns give 5007.
                const auto millis = static_cast<unsigned long long>(now.tv_sec) * 1000ULL
                                    + static_cast<unsigned long long>(now.tv_nsec / 1000000);
                writeRaw(fd, formatNumber(millis, number, sizeof number));
            }
            writeRaw(fd, "\n");
            ::close(fd);
        }
    }
    errno = savedErrno;

    // The default action now: the signal is blocked while this runs and arrives again on return (or, for a
    // fault, the instruction faults again), ending the program as it would have without us.
    struct sigaction fallback
    {};

    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

void installSignalHandlers()
{
    // sigaltstack applies to the calling thread only, so this stack serves the thread that runs
    // install.
    if (!g_altStackInstalled) {
        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = sizeof g_altStack;
        stack.ss_flags = 0;
        g_altStackInstalled = ::sigaltstack(&stack, nullptr) == 0;
    }

    struct sigaction action
    {};

    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // Without SA_ONSTACK the handler would run on the ordinary stack even though another one is
    // registered.
    action.sa_flags = SA_ONSTACK;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previousActions[i]);
}

// The old actions come back first, so none of our handlers is still registered when the stack they
// run on is disabled.
void uninstallSignalHandlers()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previousActions[i], nullptr);
    if (g_altStackInstalled) {
        stack_t stack{};
        stack.ss_flags = SS_DISABLE;
        if (::sigaltstack(&stack, nullptr) == 0)
            g_altStackInstalled = false;
    }
}

void onTerminate()
{
    QString detail = QStringLiteral("terminate called without an active exception");
    if (const std::exception_ptr current = std::current_exception()) {
        // An exception_ptr cannot be inspected directly; rethrowing it is how the type and its
        // what() text are reached.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            detail = QString::fromUtf8(error.what());
        } catch (...) {
            detail = QStringLiteral("unknown exception");
        }
    }
    writeReport(QStringLiteral("uncaught exception"), detail);
    // abort raises SIGABRT, so with the signal handlers installed an uncaught exception also
    // leaves an entry in the signal file.
    std::abort();
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The report is written before the message is passed on, since Qt ends the program for a fatal
    // message and a previous handler might do so earlier.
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
    // The path is encoded here because the signal handler must not allocate. The copy takes the
    // terminating null along; a path too long for the buffer is not copied, and an empty buffer
    // means that no signal file is written.
    const QByteArray signalPath =
            QFile::encodeName(QDir(folder).filePath(QStringLiteral("crash-signal-%1.txt").arg(::getpid())));
    if (static_cast<size_t>(signalPath.size()) < sizeof(g_signalPath))
        std::memcpy(g_signalPath, signalPath.constData(), static_cast<size_t>(signalPath.size()) + 1);
    // Installing twice would save onTerminate and onMessage as their own predecessors, and
    // onMessage would then call itself without end.
    if (s.installed)
        return;
    s.installed = true;
    s.previousTerminate = std::set_terminate(onTerminate);
    s.previousHandler = qInstallMessageHandler(onMessage);
    installSignalHandlers();
}

void uninstall()
{
    State& s = state();
    if (!s.installed)
        return;
    std::set_terminate(s.previousTerminate);
    qInstallMessageHandler(s.previousHandler);
    uninstallSignalHandlers();
    s.installed = false;
    // With the folder empty, writeReport answers absent, and the cleared path does the same for
    // the signal handler.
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
    // One clock reading serves both the file name and the text. The counter keeps names apart when
    // two reports fall into the same millisecond.
    const qint64 millis = TimeUtils::currentTimeMillis();
    const QString name = QStringLiteral("crash-%1-%2.txt")
                                 .arg(QDateTime::fromMSecsSinceEpoch(millis).toString(
                                         QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                                 .arg(s.counter.fetch_add(1));
    const QString path = QDir(s.folder).filePath(name);
    // QSaveFile puts the file under its final name only on commit, so a failed write leaves no
    // partial report there.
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
