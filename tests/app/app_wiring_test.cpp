#include "../cloud/cloud_fixture.h"
#include "account/account_pages.h"
#include "app/app_start.h"
#include "base/screen_utils.h"
#include "cloud/login_manager.h"
#include "cloud/role.h"
#include "cloud/sp_utils_user.h"
#include "cups_daemon.h"
#include "library/library_actions.h"
#include "platform/crash_reporter.h"
#include "print/pdf_document.h"
#include "print/print_page.h"
#include "print/print_statistic.h"
#include "print/section_print_run.h"
#include "print_fixture.h"
#include "render/render_text_measurer.h"
#include "shell/application.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/router.h"
#include "shell/shell_fixture.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPromise>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <cups/pwg.h>

namespace orv {
namespace {

using test::findVisible;

// The pages behind the home page's entries and the settings column. Those a later area builds are not
// registered yet; each leaves this list when its page lands.
const QStringList kEntryRoutes = {
        QLatin1String(GlobalRouters::kRecent),
        QLatin1String(GlobalRouters::kList),
        QLatin1String(GlobalRouters::kShare),
        QLatin1String(GlobalRouters::kServiceProvidersList),
        QLatin1String(GlobalRouters::kAdminUserFeedback),
        QLatin1String(AccountPages::kTutorialRoute),
        QLatin1String(AccountPages::kContactUsRoute),
        QLatin1String(AccountPages::kSettingRoute),
        QLatin1String(AccountPages::kLoginRoute),
        QStringLiteral("/user/feedback"),
};

// The pages of one printed label drawn at the printer's resolution, at the canvas scale the window gives.
std::vector<QImage> printedAtScale(const TemplateSet& set, double pixelsPerMm)
{
    const double before = ScreenUtils::mm1();
    ScreenUtils::init1MM(pixelsPerMm, 1);
    PrintTask task(std::make_shared<TemplateSet>(set));
    QByteArray pdf;
    SectionPrintRun run(task, [&pdf](PdfDocument& document, int) -> Status {
        pdf = document.save();
        return {};
    });
    (void)run.runToEnd();
    ScreenUtils::init1MM(before, 1);
    return test::readPdf(pdf, 203.2).images;
}

// A keyring that answers reads only when told to, as a desktop's keyring does that first asks to be
// unlocked; writes and removals land at once.
class LateSecretStore : public SecretStore
{
public:
    explicit LateSecretStore(QHash<QString, QString>& entries)
        : m_entries(entries)
    {}

    ~LateSecretStore() override { answer(); }

    QFuture<Result<std::optional<QString>>> read(const QString& key) override
    {
        auto promise = std::make_shared<QPromise<Result<std::optional<QString>>>>();
        promise->start();
        m_waiting.append({key, promise});
        return promise->future();
    }

    QFuture<Status> write(const QString& key, const QString& secret) override
    {
        m_entries.insert(key, secret);
        return QtFuture::makeReadyFuture(Status());
    }

    QFuture<Status> remove(const QString& key) override
    {
        m_entries.remove(key);
        return QtFuture::makeReadyFuture(Status());
    }

    [[nodiscard]] bool asked() const { return !m_waiting.isEmpty(); }

    /// Answers every read asked so far.
    void answer()
    {
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& [key, promise] : waiting) {
            const auto it = m_entries.constFind(key);
            using Answer = Result<std::optional<QString>>;
            promise->addResult(
                    Answer(it == m_entries.cend() ? std::optional<QString>() : std::optional<QString>(*it)));
            promise->finish();
        }
    }

private:
    QHash<QString, QString>& m_entries;
    QList<QPair<QString, std::shared_ptr<QPromise<Result<std::optional<QString>>>>>> m_waiting;
};

class AppWiringTest : public ::testing::Test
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
        Application::resetForTests();
        AutoSizeUtil::reset();
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
        m_options.paths.documentsRoot = m_home.filePath(QStringLiteral("Documents"));
        m_options.paths.preferencesFile = m_home.filePath(QStringLiteral("prefs.ini"));
        m_options.dataFolder = m_home.filePath(QStringLiteral("data"));
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        m_savedHttp = HttpManager::getInstance().settings();
        HttpSettings settings;
        settings.baseUrl = m_cloud.url(QStringLiteral("/label/"));
        HttpManager::getInstance().setSettings(settings);
        m_cloud.route(
                QStringLiteral("/label/vendor/getPConfig"),
                FakeReply::envelope({{"vendorId", "v-9"}, {"hideMenus", nlohmann::ordered_json::array()}}));
        m_cloud.route(QStringLiteral("/label/labelPrintStatistic/add"), FakeReply::envelope(nullptr));
    }

    void TearDown() override
    {
        HttpManager::getInstance().setSettings(m_savedHttp);
        CloudEnv::install(nullptr);
        PrintStatistics::setSender({});
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
        CrashReporter::uninstall();
        CloudSession::instance().setUser(std::nullopt);
        SpUtils::close();
        SpUtils::setSecretStore(nullptr);
        Application::resetForTests();
        ScreenUtils::init1MM(8, 1);
    }

    // What an earlier run left: the language, the last printer and a remembered login.
    void rememberEarlierRun(const char* roleId = kOrdinaryRoleId)
    {
        SpUtils::initWithFile(m_options.paths.preferencesFile);
        SpUtils::prefs().setValue(QLatin1String(SpUtils::kLanguage), QStringLiteral("zh_CN"));
        SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QStringLiteral("Raw"));
        UserModel user;
        user.username = QStringLiteral("wanda");
        user.nickname = QStringLiteral("Wanda");
        user.token = QStringLiteral("tok-wiring");
        user.role = Role{QString::fromLatin1(roleId), QStringLiteral("user"), true};
        ASSERT_TRUE(waitFor(SpUtils::saveUserInfo(user)));
        SpUtils::close();
    }

    // The requests the service received for `path`.
    [[nodiscard]] QList<FakeRequest> requestsTo(const QString& path) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest& request : m_cloud.requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    static std::unique_ptr<test::CupsDaemon> daemon;
    QTemporaryDir m_home;
    StartOptions m_options;
    QHash<QString, QString> m_keyring;
    FakeCloud m_cloud;
    HttpSettings m_savedHttp;
};

std::unique_ptr<test::CupsDaemon> AppWiringTest::daemon;

// The real start-up, and through the running program every seam a test fixture elsewhere stands in for.
TEST_F(AppWiringTest, StartUpInstallsWhatTheFixturesStandInFor)
{
    rememberEarlierRun();
    RenderTextMeasurer::install();
    auto set = test::barcodeSet(50, 30, {QStringLiteral("WIRE-0001")});
    const std::vector<QImage> reference = printedAtScale(*set, 8);
    ASSERT_EQ(reference.size(), 1U);
    const int jobsBefore = static_cast<int>(daemon->jobs(QStringLiteral("Raw")).size());

    QMainWindow window;
    HostContext host{qApp, &window, {}};
    QStringList unregistered;
    bool ran = false;
    QTimer::singleShot(0, &window, [&] {
        const auto finish = qScopeGuard([&] {
            window.close();
            QTimer::singleShot(0, &window, [&] {
                test::click(findVisible(&window, QStringLiteral("alertRightButton")));
            });
        });
        // The remembered login is announced like a sign-in: the settings column shows the account.
        ASSERT_TRUE(QTest::qWaitFor([] { return Application::state().user.has_value(); }, 5000));
        EXPECT_EQ(LoginManager::instance().userInfo()->username, QStringLiteral("wanda"));
        EXPECT_TRUE(QTest::qWaitFor(
                [&] { return findVisible(&window, QStringLiteral("minePopMenu")) != nullptr; }, 5000));

        // The configuration request goes out with the language of the settings; its vendor is used from then
        // on.
        ASSERT_TRUE(QTest::qWaitFor([] { return Application::state().vendorId.has_value(); }, 10000));
        const QList<FakeRequest> config = requestsTo(QStringLiteral("/label/vendor/getPConfig"));
        ASSERT_FALSE(config.isEmpty());
        EXPECT_EQ(config.front().headers.value("lang"), QByteArray("zh-cn"));

        // Printing from the library while the canvas shows labels at another scale.
        ScreenUtils::init1MM(3.3, 1);
        auto* home = findVisible(&window, QStringLiteral("homePage"));
        ASSERT_NE(home, nullptr);
        LibraryActions::print(home, *set);
        QWidget* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (dialog = findVisible(&window, QStringLiteral("printDialog"))) != nullptr; },
                5000));
        auto* page = dialog->findChild<PrintPage*>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->listingPrinters(); }, 10000));
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("printerBox"))->currentData().toString(),
                  QStringLiteral("Raw"));
        // The page speaks the program's language.
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("print"))->text(), QStringLiteral("打印"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("print")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return findVisible(&window, QStringLiteral("printDialog")) == nullptr; }, 15000));
        EXPECT_EQ(ScreenUtils::mm1(), 3.3);

        ASSERT_TRUE(daemon->waitForJobsToEnd(QStringLiteral("Raw")));
        const QList<test::SpooledJob> jobs = daemon->jobs(QStringLiteral("Raw")).mid(jobsBefore);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].title, QStringLiteral("Box(1)"));
        // The job asks for the label's size.
        const QByteArray media = daemon->jobAttributes(jobs[0].id).value(QStringLiteral("media")).toUtf8();
        const pwg_media_t* size = pwgMediaForPWG(media.constData());
        ASSERT_NE(size, nullptr) << media.constData();
        EXPECT_NEAR(size->width, 5000, 50);
        EXPECT_NEAR(size->length, 3000, 50);
        // The label printed as at one pixel per dot, whatever the canvas's scale.
        const test::PdfReadBack printed = test::readPdf(daemon->spooledDocument(jobs[0].id), 203.2);
        ASSERT_EQ(printed.pages, 1);
        EXPECT_TRUE(printed.images[0].convertToFormat(QImage::Format_RGB32)
                    == reference[0].convertToFormat(QImage::Format_RGB32));

        // The print statistic reaches the service with the program's language and vendor.
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !requestsTo(QStringLiteral("/label/labelPrintStatistic/add")).isEmpty(); },
                10000));
        const FakeRequest statistic = requestsTo(QStringLiteral("/label/labelPrintStatistic/add")).front();
        EXPECT_EQ(statistic.json().value("count", 0), 1);
        EXPECT_EQ(statistic.headers.value("lang"), QByteArray("zh-cn"));
        EXPECT_EQ(statistic.headers.value("vendorid"), QByteArray("v-9"));
        // The restored login's token goes with it.
        EXPECT_EQ(statistic.headers.value("token"), QByteArray("tok-wiring"));

        // Every entry of the home page and the settings column leads to a registered page.
        for (const QString& route : kEntryRoutes) {
            if (!GlobalRouters::appRouter().contains(route))
                unregistered << route;
        }
        ran = true;
    });
    EXPECT_EQ(runApp(host, m_options), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(unregistered, QStringList());
}

// A remembered login that the keyring hands over only after the window is up still signs the user in
// everywhere: the settings column shows the account and the home page the administrator's entries. Then a
// click on each entry of the home page and of the settings column opens its page.
TEST_F(AppWiringTest, ALateKeyringLoginReachesTheHomePageAndEveryEntryOpensItsPage)
{
    rememberEarlierRun(kAdminRoleId);
    auto keyring = std::make_unique<LateSecretStore>(m_keyring);
    LateSecretStore* late = keyring.get();
    SpUtils::setSecretStore(std::move(keyring));

    QMainWindow window;
    HostContext host{qApp, &window, {}};
    QStringList unopened;
    bool ran = false;
    QTimer::singleShot(0, &window, [&] {
        const auto finish = qScopeGuard([&] {
            late->answer();
            window.close();
            QTimer::singleShot(0, &window, [&] {
                test::click(findVisible(&window, QStringLiteral("alertRightButton")));
            });
        });
        // The entries are made anew when the configuration or a login arrives: each is looked up right before
        // its click.
        const auto shown = [&](const QString& name) {
            QWidget* found = nullptr;
            (void)QTest::qWaitFor(
                    [&] {
                        QCoreApplication::processEvents();
                        return (found = findVisible(&window, name)) != nullptr;
                    },
                    10000);
            return found;
        };
        ASSERT_NE(shown(QStringLiteral("homePage")), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([late] { return late->asked(); }, 5000));
        EXPECT_FALSE(Application::state().user.has_value());
        EXPECT_EQ(findVisible(&window, QStringLiteral("homeEditVendor")), nullptr);

        late->answer();
        ASSERT_TRUE(QTest::qWaitFor([] { return Application::state().user.has_value(); }, 5000));
        EXPECT_EQ(Application::state().user->username, QStringLiteral("wanda"));
        auto* name = qobject_cast<QLabel*>(shown(QStringLiteral("accountName")));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Wanda"));
        EXPECT_NE(shown(QStringLiteral("homeEditVendor")), nullptr);
        EXPECT_NE(shown(QStringLiteral("homeAdminFeedback")), nullptr);

        struct Entry
        {
            const char* button;
            const char* page;
            bool dialog;
        };
        const Entry entries[] = {
                {"homeRecent", "recentTemplatePage", false},
                {"homeShare", "shareTemplatePage", false},
                {"homeEditVendor", "serviceProvidersList", false},
                {"homeTemplates", "localTemplatePage", false},
                {"homeAdminFeedback", "adminFeedbackPage", true},
                {"homeTutorial", "tutorialPage", true},
                {"homeContactUs", "contactUsPage", true},
                {"homeSetting", "settingPage", true},
                {"homeFeedback", "feedbackPage", true},
        };
        for (const Entry& entry : entries) {
            QWidget* button = shown(QLatin1String(entry.button));
            if (button == nullptr) {
                unopened << QLatin1String(entry.button);
                continue;
            }
            test::click(button);
            if (shown(QLatin1String(entry.page)) == nullptr) {
                unopened << QLatin1String(entry.button);
                continue;
            }
            if (entry.dialog) {
                test::click(shown(QStringLiteral("pageDialogClose")));
                EXPECT_TRUE(QTest::qWaitFor(
                        [&] {
                            QCoreApplication::processEvents();
                            return findVisible(&window, QLatin1String(entry.page)) == nullptr;
                        },
                        5000))
                        << entry.page;
            }
        }

        // Signed out through the account menu, the account entry opens the sign-in page.
        test::click(shown(QStringLiteral("accountFace")));
        test::click(shown(QStringLiteral("accountLogout")));
        ASSERT_TRUE(QTest::qWaitFor([] { return !Application::state().user.has_value(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    QCoreApplication::processEvents();
                    return findVisible(&window, QStringLiteral("homeEditVendor")) == nullptr;
                },
                5000));
        test::click(shown(QStringLiteral("homeAccount")));
        if (shown(QStringLiteral("loginPage")) == nullptr)
            unopened << QStringLiteral("homeAccount");
        else
            test::click(shown(QStringLiteral("pageDialogClose")));
        ran = true;
    });
    EXPECT_EQ(runApp(host, m_options), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(unopened, QStringList());
}

} // namespace
} // namespace orv
