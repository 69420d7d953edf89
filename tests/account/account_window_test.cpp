/*
 * Runs the whole program in a real main window and walks it by mouse and keyboard, from sign-in to
 * the account, settings and help pages. Each test registers replies for the fake service, then
 * passes its steps to the fixture's run, which starts the program and carries out the steps inside
 * its event loop. The helpers below wait for widgets by object name, because pages and replies
 * arrive while events are processed. Process-wide services are replaced before each test and put
 * back after it.
 */
#include "../cloud/cloud_fixture.h"
#include "app/app_start.h"
#include "cloud/login_manager.h"
#include "cloud/role.h"
#include "editpage/template_page.h"
#include "platform/crash_reporter.h"
#include "platform/url_launcher.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/lang_util.h"
#include "shell/modal_layer.h"
#include "shell/shell_fixture.h"
#include "shell/startup_services.h"
#include "shell/translations.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;
using test::click;
using test::findVisible;

/// The real main window started as the program starts it, with the fake service behind the cloud client.
class AccountWindowTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite talks to the fake service.
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        // A fatal failure here skips the test body, so the program is not started without a folder
        // of its own.
        ASSERT_TRUE(m_home.isValid());
        Application::resetForTests();
        AutoSizeUtil::reset();
        // A fixed screen of 1920 by 1080 at ratio 1.0 keeps sizes independent of the machine the
        // test runs on.
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
        // Documents, preferences and catalogue data go below the temporary folder, so a run does
        // not touch the user's own files and starts with an empty library.
        m_options.paths.documentsRoot = m_home.filePath(QStringLiteral("Documents"));
        m_options.paths.preferencesFile = m_home.filePath(QStringLiteral("prefs.ini"));
        m_options.dataFolder = m_home.filePath(QStringLiteral("data"));
        {
            // The inner block ends the life of this object, which writes the values to the file
            // before the program reads it.
            QSettings prefs(m_options.paths.preferencesFile, QSettings::IniFormat);
            prefs.setValue(QStringLiteral("Language"), QStringLiteral("en"));
            // The tutorial step later expects exactly this address to be opened.
            prefs.setValue(QStringLiteral("Links/tutorial/software/youtube"),
                           QStringLiteral("https://localhost/youtube/software"));
        }
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        useFakeCloud(m_cloud);
        // The reply is looked up at each request, so one registered in the middle of a run counts
        // from the next request on. A path without a reply gets a 404.
        m_cloud.setHandler([this](const FakeRequest& request) {
            const auto found = m_replies.find(request.path);
            return found != m_replies.end() ? found->second : FakeReply::text(404, "Not Found", {});
        });
        // Records the link and reports success, so no browser is started.
        UrlLauncher::setOpener([this](const QUrl& url) {
            m_opened << url.toString();
            return true;
        });
    }

    void TearDown() override
    {
        // The opener captures this fixture, so it is taken out before the fixture is destroyed.
        UrlLauncher::setOpener({});
        StartupServices::install(nullptr);
        // The fake service is a member and still alive here, as members are destroyed only after
        // this method.
        CloudEnv::install(nullptr);
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
        CrashReporter::uninstall();
        SpUtils::setSecretStore(nullptr);
        SpUtils::close();
        Application::resetForTests();
        // The language outlives a test: the one that switches to Chinese would otherwise hand it
        // on to the next.
        LangUtil::setLanguage(QStringLiteral("en"));
    }

    void answer(const char* apiPath, FakeReply reply)
    {
        // Replies are keyed by the full request path, so vendor/detail is stored under
        // /label/vendor/detail. A second call for the same path replaces the first reply.
        m_replies[QStringLiteral("/label/") + QLatin1String(apiPath)] = std::move(reply);
    }

    /// Starts the program as runApp does and walks `steps` in its event loop; answers the exit code.
    int run(const std::function<void(QMainWindow&)>& steps)
    {
        QMainWindow window;
        HostContext host{qApp, &window, {}};
        installAppServices();
        // The timer is set before the program starts but fires only once events are processed, so
        // the steps find a running program. Capturing by reference is sound because this method
        // stays in startApp until the loop ends. A failed ASSERT inside the steps returns from the
        // steps alone, so the exit call still follows and the test does not hang.
        QTimer::singleShot(0, &window, [&window, &steps] {
            steps(window);
            QCoreApplication::exit(0);
        });
        return startApp(host, m_options);
    }

    QTemporaryDir m_home;
    StartOptions m_options;
    QHash<QString, QString> m_keyring;
    FakeCloud m_cloud;
    // Filled by answer, read by the handler at each request.
    std::map<QString, FakeReply> m_replies;
    // Links the program asked to open, in order.
    QStringList m_opened;
};

// Waits up to five seconds for a visible widget of that name. A timeout is recorded as a non-fatal
// failure and gives null, so a caller that goes on to use the pointer has to check it.
QWidget* waitFor(QMainWindow& window, const QString& name)
{
    QWidget* found = nullptr;
    // Events are processed while waiting, which lets pages build and replies arrive although the
    // steps themselves run inside a timer callback.
    const bool shown = QTest::qWaitFor(
            [&] {
                found = findVisible(&window, name);
                return found != nullptr;
            },
            5000);
    EXPECT_TRUE(shown) << name.toStdString();
    return found;
}

// Closes one dialog and waits until it is gone, so calls in a row peel a stack from the top. A
// failed ASSERT leaves only this helper; the caller's steps go on.
void closeTopDialog(QMainWindow& window)
{
    const QList<ModalLayer*> open = ModalLayer::openLayers(&window);
    ASSERT_FALSE(open.isEmpty());
    // Taken before the click, since the wait below needs exactly one layer fewer than this.
    const int before = static_cast<int>(open.size());
    // The close icon of the topmost dialog.
    QWidget* close = nullptr;
    // Page dialogs and alerts name their close icons differently, so both names are tried within
    // the last layer of the list; hidden icons do not count.
    for (const QString& name : {QStringLiteral("pageDialogClose"), QStringLiteral("alertClose")}) {
        if (auto* icon = open.last()->findChild<QWidget*>(name); icon != nullptr && icon->isVisible())
            close = icon;
    }
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ModalLayer::openLayers(&window).size() == before - 1; }, 5000));
}

void typeInto(QWidget* field, const QString& text)
{
    // The cast of a null pointer gives null, so a field that did not appear in time ends in the
    // ASSERT below instead of a crash.
    auto* edit = qobject_cast<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr);
    click(edit);
    edit->selectAll();
    // Clears the selected text first, so the field holds only the new text, even when that is
    // empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST_F(AccountWindowTest, EveryAccountPageIsReachedByMouseFromTheHomePage)
{
    // Both replies are registered before the start, so they are in place whenever the pages ask.
    answer("appUser/loginByUser",
           FakeReply::envelope(Json{{"username", "ann.lee@example.com"},
                                    {"token", "tok-window"},
                                    {"role", Json{{"roleId", kOrdinaryRoleId}}}}));
    answer("vendor/detail",
           FakeReply::envelope(Json{{"vendorId", nullptr},
                                    {"name", "Velmora"},
                                    {"logo", ""},
                                    {"region", "CN"},
                                    {"hotline", "400-000-0000"},
                                    {"admin", "a"},
                                    {"isActive", true},
                                    {"isLock", false},
                                    {"email", "care@example.com"}}));
    const int code = run([this](QMainWindow& window) {
        // Inside the lambda an ASSERT ends the remaining steps only. The exit code is still 0
        // then, and the test fails through the recorded failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Signed out, the settings column leads to the sign-in page.
        QWidget* prompt = waitFor(window, QStringLiteral("homeAccount"));
        ASSERT_NE(prompt, nullptr);
        click(prompt);
        ASSERT_NE(waitFor(window, QStringLiteral("loginPage")), nullptr);
        typeInto(waitFor(window, QStringLiteral("loginAccount")), QStringLiteral("ann.lee@example.com"));
        typeInto(waitFor(window, QStringLiteral("loginPassword")), QStringLiteral("abc123"));
        click(waitFor(window, QStringLiteral("loginSubmit")));

        // Signed in: the account menu with the masked name.
        auto* name = qobject_cast<QLabel*>(waitFor(window, QStringLiteral("accountName")));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("ann.lee"));
        EXPECT_TRUE(ModalLayer::openLayers(&window).isEmpty());
        // Looks through the stored values, whatever key the token is kept under.
        EXPECT_TRUE(m_keyring.values().contains(QStringLiteral("tok-window")));
        click(waitFor(window, QStringLiteral("accountFace")));
        click(waitFor(window, QStringLiteral("accountChangePassword")));
        ASSERT_NE(waitFor(window, QStringLiteral("changePasswordPage")), nullptr);
        closeTopDialog(window);

        // Settings, about and the privacy statement.
        click(waitFor(window, QStringLiteral("homeSetting")));
        ASSERT_NE(waitFor(window, QStringLiteral("settingPage")), nullptr);
        click(waitFor(window, QStringLiteral("settingAboutBox")));
        ASSERT_NE(waitFor(window, QStringLiteral("aboutPage")), nullptr);
        click(waitFor(window, QStringLiteral("aboutPrivacy")));
        ASSERT_NE(waitFor(window, QStringLiteral("privacyText")), nullptr);
        // Three dialogs are stacked by now; these calls close the privacy text, then the about
        // page, then the settings.
        closeTopDialog(window);
        closeTopDialog(window);
        closeTopDialog(window);

        // Contact and tutorial from the home page's left column.
        click(waitFor(window, QStringLiteral("homeContactUs")));
        auto* phone = qobject_cast<QLabel*>(waitFor(window, QStringLiteral("contactPhone")));
        ASSERT_NE(phone, nullptr);
        // The label can be there before the service has answered, so its text is waited for
        // separately.
        EXPECT_TRUE(
                QTest::qWaitFor([phone] { return phone->text() == QStringLiteral("400-000-0000"); }, 5000));
        closeTopDialog(window);
        click(waitFor(window, QStringLiteral("homeTutorial")));
        click(waitFor(window, QStringLiteral("tutorialYoutube_software")));
        // Compares the whole list, so an extra or repeated link would fail as well.
        EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://localhost/youtube/software")});
        closeTopDialog(window);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(AccountWindowTest, ALanguageChosenInTheSettingsReachesAnOpenEditingPage)
{
    const int code = run([](QMainWindow& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        click(waitFor(window, QStringLiteral("homeNew")));
        typeInto(waitFor(window, QStringLiteral("createName")), QStringLiteral("Shelf"));
        click(waitFor(window, QStringLiteral("createConfirm")));
        // The pointer is taken while the editing page is in front and is used again after leaving
        // it. The same widget must therefore change its text in place; a rebuilt page would not
        // satisfy the checks below.
        auto* guides = qobject_cast<QCheckBox*>(waitFor(window, QStringLiteral("guideSwitch")));
        ASSERT_NE(guides, nullptr);
        EXPECT_EQ(guides->text(), orv::tr("auxiliary"));
        // A copy, because the label's text is about to change.
        const QString english = guides->text();

        click(waitFor(window, QStringLiteral("homeTab")));
        click(waitFor(window, QStringLiteral("homeSetting")));
        click(waitFor(window, QStringLiteral("settingLanguageBox")));
        click(waitFor(window, QStringLiteral("language_zh_CN")));
        // There is no wait here: the open page has to be translated by the time the click returns.
        EXPECT_EQ(guides->text(), QStringLiteral("辅助线"));
        EXPECT_NE(guides->text(), english);
        // The settings dialog that chose it follows at once.
        auto* title = findVisible<QLabel>(&window, QStringLiteral("pageDialogTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("设置"));
        // The toast may come later, so it is waited for, and its text is compared so that another
        // toast does not count.
        EXPECT_TRUE(QTest::qWaitFor(
                [&window] {
                    auto* toast = findVisible<QLabel>(&window, QStringLiteral("toastText"));
                    return toast != nullptr && toast->text() == QStringLiteral("语言切换成功");
                },
                5000));
    });
    EXPECT_EQ(code, 0);
}

TEST_F(AccountWindowTest, AnExpiredLoginSignsOutWithItsDialog)
{
    // The reply names a different account than the one typed below and has a null role; sign-in
    // must still succeed.
    answer("appUser/loginByUser",
           FakeReply::envelope(Json{{"username", "13812345678"}, {"token", "tok-old"}, {"role", nullptr}}));
    const int code = run([this](QMainWindow& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        click(waitFor(window, QStringLiteral("homeAccount")));
        typeInto(waitFor(window, QStringLiteral("loginAccount")), QStringLiteral("x@example.com"));
        typeInto(waitFor(window, QStringLiteral("loginPassword")), QStringLiteral("abc123"));
        click(waitFor(window, QStringLiteral("loginSubmit")));
        ASSERT_NE(waitFor(window, QStringLiteral("accountName")), nullptr);

        // The next request the home tab makes is answered "token invalid".
        answer("vendor/getPConfig", FakeReply::envelope(nullptr, 999));
        // Until the reply above was registered, this path got the 404; showing the home tab makes
        // the program ask again.
        click(waitFor(window, QStringLiteral("homeTab")));
        auto* message = qobject_cast<QLabel*>(waitFor(window, QStringLiteral("alertMessage")));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), orv::tr("tokenInvalid"));
        // The login must be gone from memory, preferences and keyring alike, and without a further
        // wait once the dialog shows.
        EXPECT_FALSE(LoginManager::instance().userInfo());
        EXPECT_FALSE(SpUtils::prefs().contains(QStringLiteral("LoginUser")));
        EXPECT_FALSE(m_keyring.values().contains(QStringLiteral("tok-old")));
        // The sign-in prompt must be back on the home page while the dialog is still open.
        EXPECT_NE(waitFor(window, QStringLiteral("homeAccount")), nullptr);
        // Its button leads to the sign-in page again.
        click(waitFor(window, QStringLiteral("alertRightButton")));
        EXPECT_NE(waitFor(window, QStringLiteral("loginPage")), nullptr);
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace orv
