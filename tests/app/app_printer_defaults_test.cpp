/*
 * Drives the whole program from its print page to a real print job and checks that printer options
 * chosen on the way arrive in that job. The fixture shares one print daemon across the suite and
 * points preferences, data, cloud and secret store at per-test substitutes before the program
 * starts. The test then queues a script on the event loop and calls runApp, so the script plays
 * the user while the program runs. Its results come back through captured locals, which are judged
 * once runApp has returned. Much of the state touched is process-wide, so TearDown puts it back.
 */
#include "../cloud/cloud_fixture.h"
#include "app/app_start.h"
#include "cups_daemon.h"
#include "library/library_actions.h"
#include "platform/crash_reporter.h"
#include "print/print_page.h"
#include "print/print_statistic.h"
#include "print/printer_channel.h"
#include "print_fixture.h"
#include "shell/application.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/shell_fixture.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::findVisible;

class AppPrinterDefaultsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        daemon = std::make_unique<test::CupsDaemon>();
        FakeCloud::trustTestCertificate();
    }

    static void TearDownTestSuite() { daemon.reset(); }

    void SetUp() override
    {
        if (!daemon->failure().isEmpty())
            GTEST_SKIP() << daemon->failure().toStdString();
        ASSERT_TRUE(m_home.isValid());
        // Process-wide state is cleared before the test's own paths and settings go in, so nothing
        // from an earlier test leaks into the start-up.
        Application::resetForTests();
        AutoSizeUtil::reset();
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
        m_options.paths.documentsRoot = m_home.filePath(QStringLiteral("Documents"));
        m_options.paths.preferencesFile = m_home.filePath(QStringLiteral("prefs.ini"));
        m_options.dataFolder = m_home.filePath(QStringLiteral("data"));
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        // Kept before the base URL is redirected to the fake cloud, so that TearDown can hand the
        // original settings back.
        m_savedHttp = HttpManager::getInstance().settings();
        HttpSettings settings;
        settings.baseUrl = m_cloud.url(QStringLiteral("/label/"));
        HttpManager::getInstance().setSettings(settings);
        m_cloud.route(
                QStringLiteral("/label/vendor/getPConfig"),
                FakeReply::envelope({{"vendorId", "v-1"}, {"hideMenus", nlohmann::ordered_json::array()}}));
        m_cloud.route(QStringLiteral("/label/labelPrintStatistic/add"), FakeReply::envelope(nullptr));
        // The earlier run printed to the label printer.
        SpUtils::initWithFile(m_options.paths.preferencesFile);
        // The print page is expected to preselect this printer; the script checks that before it
        // opens the options.
        SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QStringLiteral("Labels"));
        SpUtils::close();
    }

    void TearDown() override
    {
        // The daemon outlives the single test, so defaults left in this file would carry over into
        // the next one.
        QFile::remove(daemon->lpoptionsPath());
        HttpManager::getInstance().setSettings(m_savedHttp);
        CloudEnv::install(nullptr);
        PrintStatistics::setSender({});
        PrinterChannel::setHandler({});
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
        CrashReporter::uninstall();
        SpUtils::close();
        SpUtils::setSecretStore(nullptr);
        Application::resetForTests();
    }

    static std::unique_ptr<test::CupsDaemon> daemon;
    QTemporaryDir m_home;
    StartOptions m_options;
    QHash<QString, QString> m_keyring;
    FakeCloud m_cloud;
    HttpSettings m_savedHttp;
};

// Stays null until SetUpTestSuite fills it, before the first SetUp reads it.
std::unique_ptr<test::CupsDaemon> AppPrinterDefaultsTest::daemon;

// The printer options the running program opens from the print page are stored as the user's defaults, and
// the next job carries them: the media, the resolution and a driver option chosen there.
TEST_F(AppPrinterDefaultsTest, DefaultsChosenInThePrinterOptionsReachTheJob)
{
    // The daemon may already hold finished jobs. With 2 of them here, mid(2) later leaves just
    // what this run printed.
    const int jobsBefore = static_cast<int>(daemon->jobs(QStringLiteral("Labels")).size());
    QMainWindow window;
    HostContext host{qApp, &window, {}};
    QMap<QString, QString> chosen;
    QMap<QString, QString> job;
    bool ran = false;
    // The timer cannot fire until runApp turns the event loop, so the script meets a started
    // program. A failed ASSERT inside leaves the lambda alone, not the test.
    QTimer::singleShot(0, &window, [&] {
        // Runs on every exit from the script, failed assertions included; otherwise runApp would
        // keep running and the test would hang. The click on the alert is queued for a later turn
        // of the loop.
        const auto finish = qScopeGuard([&] {
            window.close();
            QTimer::singleShot(0, &window, [&] {
                test::click(findVisible(&window, QStringLiteral("alertRightButton")));
            });
        });
        auto* home = findVisible(&window, QStringLiteral("homePage"));
        ASSERT_NE(home, nullptr);
        LibraryActions::print(home, *test::barcodeSet(50, 30, {QStringLiteral("DEF-1")}));
        QWidget* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (dialog = findVisible(&window, QStringLiteral("printDialog"))) != nullptr; },
                5000));
        auto* page = dialog->findChild<PrintPage*>();
        ASSERT_NE(page, nullptr);
        // The printer list is filled while the event loop turns, so the current printer means
        // nothing until listing has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->listingPrinters(); }, 10000));
        ASSERT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("printerBox"))->currentData().toString(),
                  QStringLiteral("Labels"));

        // The page's settings button opens the options start-up installed; each goes one choice down.
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("printerSettings")));
        QWidget* options = nullptr;
        // The panel can be visible before its option boxes exist, so the wait asks for the
        // Darkness box as well.
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    options = findVisible(&window, QStringLiteral("printerOptions"));
                    return options != nullptr
                           && options->findChild<QComboBox*>(QStringLiteral("option_Darkness")) != nullptr;
                },
                10000));
        // Each key press must change the value, or the job could match an untouched default and
        // prove nothing. The map key drops the prefix: box "option_media" is stored as "media",
        // the name looked up in the job's attributes.
        for (const char* name : {"media", "printer-resolution", "Darkness"}) {
            auto* box = options->findChild<QComboBox*>(QStringLiteral("option_") + QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            const QString before = box->currentData().toString();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            ASSERT_NE(box->currentData().toString(), before) << name;
            chosen.insert(QLatin1String(name), box->currentData().toString());
        }
        test::click(options->findChild<QPushButton*>(QStringLiteral("printerOptionsOk")));
        // Printing starts after the options panel has gone, so the choices have been accepted by
        // then.
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return findVisible(&window, QStringLiteral("printerOptions")) == nullptr; }, 10000));

        test::click(dialog->findChild<QPushButton*>(QStringLiteral("print")));
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return findVisible(&window, QStringLiteral("printDialog")) == nullptr; }, 15000));
        ASSERT_TRUE(daemon->waitForJobsToEnd(QStringLiteral("Labels")));
        const QList<test::SpooledJob> jobs = daemon->jobs(QStringLiteral("Labels")).mid(jobsBefore);
        ASSERT_EQ(jobs.size(), 1);
        job = daemon->jobAttributes(jobs[0].id);
        // Reached only when no assertion in the script has failed.
        ran = true;
    });
    EXPECT_EQ(runApp(host, m_options), 0);
    // Without this, a script that stopped early could leave the map empty and the loop below would
    // pass without comparing anything.
    ASSERT_TRUE(ran);
    EXPECT_EQ(chosen.value(QStringLiteral("printer-resolution")), QStringLiteral("300dpi"));
    EXPECT_EQ(chosen.value(QStringLiteral("Darkness")), QStringLiteral("Dark"));
    // A missing attribute reads as an empty string, so an option the job lacks fails against a
    // value such as "300dpi".
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        EXPECT_EQ(job.value(it.key()), it.value()) << it.key().toStdString();
}

} // namespace
} // namespace orv
