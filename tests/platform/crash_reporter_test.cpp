/*
 * Checks that failures of several kinds each leave a readable report file in the folder given to
 * the crash reporter. Failures the process survives are tested in place, with install before and
 * uninstall after. Fatal ones run in a child process, and the parent then reads the files the
 * child left on disk. The stack overflow goes further and starts this test program again, passing
 * the folder through an environment variable.
 */
#include "platform/crash_reporter.h"

#include "platform/orv_application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <limits>
#include <stdexcept>

namespace orv {
namespace {

// The pattern also matches the crash-signal-*.txt names, so signal reports are listed here too.
QStringList reports(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
}

// Gives the text of the first report by name, or an empty string if there is none or it cannot be
// opened; a missing report therefore fails the caller's contains() check.
QString readReport(const QString& folder)
{
    const QStringList names = reports(folder);
    if (names.isEmpty())
        return {};
    QFile file(QDir(folder).filePath(names.first()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(CrashReporterTest, AReportNamesTheFailureAndStaysLocal)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("crash-reports"));
    // This must run before install: without a folder, writeReport has nowhere to write and answers
    // nullopt.
    EXPECT_EQ(CrashReporter::writeReport(QStringLiteral("x"), QStringLiteral("y")), std::nullopt);
    CrashReporter::install(folder);
    const auto path = CrashReporter::writeReport(QStringLiteral("start step failed: getLocalConfig"),
                                                 QStringLiteral("the stored configuration is not JSON"));
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->startsWith(folder));
    const QString text = readReport(folder);
    EXPECT_TRUE(text.contains(QStringLiteral("kind: start step failed: getLocalConfig")));
    EXPECT_TRUE(text.contains(QStringLiteral("detail: the stored configuration is not JSON")));
    CrashReporter::uninstall();
}

// Throws for QEvent::User and passes other event types to QObject, so one chosen event triggers
// the failure.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

TEST(CrashReporterTest, AnExceptionLeavingAnEventHandlerIsReported)
{
    QTemporaryDir dir;
    CrashReporter::install(dir.path());
    ThrowingObject target;
    QEvent event(QEvent::User);
    // The guard turns the exception into a false result. If it let the exception through, the test
    // would end here and the report would not be read.
    EXPECT_FALSE(OrvApplication::deliverGuarded([&] { return target.event(&event); }));
    EXPECT_TRUE(readReport(dir.path()).contains(QStringLiteral("handler failed")));
    CrashReporter::uninstall();
}

[[noreturn]] void throwUncaught()
{
    throw std::runtime_error("nobody caught this");
}

// An exception that reaches a noexcept boundary ends in std::terminate, as one leaving a thread would.
void escapeThroughNoexcept() noexcept
{
    throwUncaught();
}

TEST(CrashReporterDeathTest, AnUncaughtExceptionAndAFatalSignalLeaveReports)
{
    // The fast style forks without running the program anew, so the child shares the temporary
    // folder's path. The reporter is installed in the child alone, which is why the parent has
    // nothing to uninstall.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString folder = dir.path();
    EXPECT_DEATH(
            {
                CrashReporter::install(folder);
                escapeThroughNoexcept();
            },
            "");
    EXPECT_TRUE(readReport(folder).contains(QStringLiteral("nobody caught this")));
    // The signal case gets its own subfolder, keeping the report of the uncaught exception apart
    // from the one expected here. The empty pattern accepts whatever the dying child prints.
    EXPECT_DEATH(
            {
                CrashReporter::install(folder + QStringLiteral("/signals"));
                std::raise(SIGSEGV);
            },
            "");
    const QStringList signalReports = QDir(folder + QStringLiteral("/signals"))
                                              .entryList({QStringLiteral("crash-signal-*.txt")}, QDir::Files);
    ASSERT_EQ(signalReports.size(), 1);
    QFile file(folder + QStringLiteral("/signals/") + signalReports.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("kind: fatal signal")) << text.constData();
    EXPECT_TRUE(text.contains("signal: SIGSEGV")) << text.constData();
}

// Far deeper than any stack: only the guard page ends it.
volatile int g_depthLimit = std::numeric_limits<int>::max();

// Each call keeps at least 512 bytes on the stack, so 8 MiB is used up after at most 16384 calls,
// long before the limit is reached. The volatile limit and buffer, and the addition after the
// inner call, keep the compiler from turning the recursion into a loop.
int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depthLimit)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

// Run only by the test below, in a child process: installs the reporter and overflows its stack.
TEST(CrashReporterChildTest, DISABLED_OverflowTheStack)
{
    // Without the variable the test skips, so running all disabled tests by hand does not crash
    // the program.
    const QString folder = qEnvironmentVariable("ORV_CRASH_REPORT_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by AStackOverflowLeavesAReportNamingTheSignal";
    CrashReporter::install(folder);
    EXPECT_NE(recurse(0), 0);
}

// A stack overflow leaves no stack for a handler; the reporter's own stack still takes the report.
TEST(CrashReporterTest, AStackOverflowLeavesAReportNamingTheSignal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("reports"));
    QProcess child;
    // Starts from a copy of the current environment because setProcessEnvironment replaces the
    // whole set; the child still needs the variables that its libraries and display rely on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORV_CRASH_REPORT_FOLDER"), folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A bounded stack, whatever the shell allows, and no core file.
    child.setChildProcessModifier([] {
        // This runs in the child between fork and exec. The limits survive exec, so the new
        // program starts with the 8 MiB stack.
        const rlimit stack{8 << 20, 8 << 20};
        setrlimit(RLIMIT_STACK, &stack);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CrashReporterChildTest.DISABLED_OverflowTheStack"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // CrashExit requires the child to die abnormally: the reporter must write its file and still
    // let the process fail, not exit normally.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.constData();
    const QStringList names = QDir(folder).entryList({QStringLiteral("crash-signal-*.txt")}, QDir::Files);
    ASSERT_EQ(names.size(), 1) << output.constData();
    QFile report(QDir(folder).filePath(names.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("kind: fatal signal")) << text.constData();
    EXPECT_TRUE(text.contains("signal: SIGSEGV")) << text.constData();
    EXPECT_TRUE(text.contains("time (ms since 1970-01-01 UTC): ")) << text.constData();
}

} // namespace
} // namespace orv
