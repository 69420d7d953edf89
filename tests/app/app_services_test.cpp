#include "../cloud/cloud_fixture.h"
#include "account/setting_page.h"
#include "app/app_start.h"
#include "base/async.h"
#include "base/event_bus.h"
#include "base/event_bus_failures.h"
#include "platform/crash_reporter.h"
#include "print/print_statistic.h"
#include "shell/application.h"
#include "shell/lang_util.h"
#include "shell/startup_services.h"
#include "shell/translations.h"
#include "store/sp_utils.h"
#include "store/template_db_helper.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {
namespace {

QString title(const SettingPage& page)
{
    const auto* label = page.findChild<QLabel*>(QStringLiteral("settingVersionTitle"));
    return label != nullptr ? label->text() : QString();
}

// The settings page and the update check compare with the version the program is built as; a build that
// called itself 0.0.0 took every release in the feed for a newer one.
TEST(AppServicesTest, TheProgramReportsTheVersionItIsBuiltAs)
{
    ASSERT_TRUE(QCoreApplication::applicationVersion().isEmpty());
    EXPECT_EQ(Application::getVersion(), QStringLiteral(ORV_PROJECT_VERSION));
}

// What start-up installs is what the settings page offers: the version entry runs the update check.
TEST(AppServicesTest, StartUpInstallsTheSettingsUpdateCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpUtils::initWithFile(dir.filePath(QStringLiteral("prefs.ini")));
    SettingPage::setUpdateCheck({});
    {
        const SettingPage before;
        EXPECT_EQ(title(before), orv::tr("currentVersion"));
    }
    installAppServices();
    {
        const SettingPage after;
        EXPECT_EQ(title(after), orv::tr("updateVersionCode"));
    }
    SettingPage::setUpdateCheck({});
    StartupServices::install(nullptr);
    SpUtils::close();
}

// Start-up installs the cloud client's environment and the print statistic's sender: a statistic sent after
// a print reaches the service with the language and vendor the program runs with, as they change.
TEST(AppServicesTest, StartUpInstallsTheCloudEnvironmentAndTheStatisticSender)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpUtils::initWithFile(dir.filePath(QStringLiteral("prefs.ini")));
    Application::resetForTests();
    FakeCloud::trustTestCertificate();
    FakeCloud cloud;
    cloud.route(QStringLiteral("/label/labelPrintStatistic/add"), FakeReply::envelope(nullptr));
    const HttpSettings before = HttpManager::getInstance().settings();
    HttpSettings settings;
    settings.baseUrl = cloud.url(QStringLiteral("/label/"));
    HttpManager::getInstance().setSettings(settings);
    CloudEnv::install(nullptr);
    PrintStatistics::setSender({});
    LangUtil::init();

    installAppServices();

    struct Case
    {
        const char* language;
        const char* vendorId;
        const char* lang;
        const char* timeOutText;
    };

    const Case cases[] = {{"zh_CN", "v-42", "zh-cn", "连接超时"},
                          {"en", "v-7", "en", "Connection timed out"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LangUtil::setLanguage(QString::fromLatin1(c.language));
        Application::state().vendorId = QString::fromLatin1(c.vendorId);
        cloud.clearRequests();
        LabelPrintStatisticEntity printed;
        printed.width = 50;
        printed.count = 3;
        PrintStatistics::send(printed);
        ASSERT_TRUE(waitUntil([&cloud] { return !cloud.requests().isEmpty(); }));
        const FakeRequest& request = cloud.requests().front();
        EXPECT_EQ(request.path, QStringLiteral("/label/labelPrintStatistic/add"));
        EXPECT_EQ(request.json().value("count", 0), 3);
        EXPECT_EQ(request.headers.value("lang"), QByteArray(c.lang));
        EXPECT_EQ(request.headers.value("vendorid"), QByteArray(c.vendorId));
        // The client's own error texts come from the program's tables.
        EXPECT_EQ(CloudEnv::get().translate(QStringLiteral("netError.connectTimeout")),
                  QString::fromUtf8(c.timeOutText));
    }

    PrintStatistics::setSender({});
    CloudEnv::install(nullptr);
    HttpManager::getInstance().setSettings(before);
    SettingPage::setUpdateCheck({});
    StartupServices::install(nullptr);
    LangUtil::setLanguage(QString::fromLatin1(LangUtil::kSystem));
    Application::resetForTests();
    SpUtils::close();
}

struct BrokenRecord
{};

// An exception thrown by a bus handler of the running program leaves a crash report with what it said; the
// other handlers still hear the record.
TEST(AppServicesTest, AnExceptionInABusHandlerLeavesACrashReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpUtils::initWithFile(dir.filePath(QStringLiteral("prefs.ini")));
    const QString folder = dir.filePath(QStringLiteral("reports"));
    CrashReporter::install(folder);
    installAppServices();
    EventBus& bus = EventBusExt::getDefault();
    const Subscription broken =
            bus.on<BrokenRecord>([](const BrokenRecord&) { throw std::runtime_error("the handler broke"); });
    int heard = 0;
    const Subscription other = bus.on<BrokenRecord>([&heard](const BrokenRecord&) { ++heard; });
    bus.fire(BrokenRecord{});
    bus.drain();
    EXPECT_EQ(heard, 1);
    const QStringList reports = QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile report(QDir(folder).filePath(reports.front()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("event handler failed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the handler broke"))) << text.toStdString();

    EventBusExt::setFailureReporter({});
    CrashReporter::uninstall();
    PrintStatistics::setSender({});
    CloudEnv::install(nullptr);
    SettingPage::setUpdateCheck({});
    StartupServices::install(nullptr);
    SpUtils::close();
}

// An exception thrown by a future's continuation in the running program leaves a crash report with what it
// said, here on a future of the catalogue's worker; the future still ends with the exception.
TEST(AppServicesTest, AnExceptionInAFutureContinuationLeavesACrashReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpUtils::initWithFile(dir.filePath(QStringLiteral("prefs.ini")));
    const QString folder = dir.filePath(QStringLiteral("reports"));
    CrashReporter::install(folder);
    installAppServices();
    {
        TemplateDbHelper catalogue(dir.filePath(QStringLiteral("data")));
        QObject context;
        QFuture<void> continued = catalogue.opened().then(&context, Async::reported([](const Status&) {
            throw std::runtime_error("the continuation broke");
        }));
        ASSERT_TRUE(QTest::qWaitFor([&continued] { return continued.isFinished(); }, 10000));
        EXPECT_THROW(continued.waitForFinished(), std::runtime_error);
    }
    const QStringList reports = QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile report(QDir(folder).filePath(reports.front()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("kind: continuation failed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the continuation broke"))) << text.toStdString();

    Async::setFailureReporter({});
    EventBusExt::setFailureReporter({});
    CrashReporter::uninstall();
    PrintStatistics::setSender({});
    CloudEnv::install(nullptr);
    SettingPage::setUpdateCheck({});
    StartupServices::install(nullptr);
    SpUtils::close();
}

#if defined(__GLIBC__)
// Start-up keeps freed memory for the next large listing or read: 16 MiB freed stays with the program instead
// of being given back and faulted in again.
TEST(AppServicesTest, StartUpKeepsFreedMemoryForItsNextUse)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator replaces glibc's; its mallinfo2() reports nothing";
#endif
    installAppServices();
    std::vector<void*> blocks(16 * 1024);
    for (void*& block : blocks)
        block = std::malloc(1000);
    for (void* block : blocks)
        std::free(block);
    EXPECT_GE(mallinfo2().fordblks, size_t(12) << 20);
    StartupServices::install(nullptr);
}
#endif

} // namespace
} // namespace orv
