#include "platform/crash_reporter.h"

#include "platform/orv_application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace orv {
namespace {

QStringList reports(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
}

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
    EXPECT_TRUE(file.readAll().contains("fatal signal"));
}

} // namespace
} // namespace orv
