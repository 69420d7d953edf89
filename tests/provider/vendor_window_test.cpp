/*
 * Runs the whole program with simulated mouse and keyboard input against a fake service, from the
 * home page through sign-in to the vendor pages. SetUp swaps process-wide services for fakes and
 * TearDown puts neutral values back. Each test hands its steps to run(), which starts the program
 * and executes them inside its event loop. What the pages send ends up in m_saved and m_appConfig
 * through the request handler, and the tests read it there. Steps must wait for a widget or a
 * request before going on, because pages and replies arrive asynchronously.
 */
#include "../cloud/cloud_fixture.h"
#include "../cloud/fake_storage.h"
#include "app/app_start.h"
#include "cloud/role.h"
#include "cloud/upload_util.h"
#include "platform/crash_reporter.h"
#include "platform/url_launcher.h"
#include "shell/application.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/lang_util.h"
#include "shell/modal_layer.h"
#include "shell/shell_fixture.h"
#include "shell/startup_services.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"
#include "provider/vendor_app_config_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;
using test::click;
using test::findVisible;

/// The program started as it starts, twice, against one fake service that keeps the desktop configuration
/// an administrator saves.
class VendorWindowTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, so the certificate is set up
    // before any request is made.
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // temporary folder.
        ASSERT_TRUE(m_home.isValid());
        Application::resetForTests();
        AutoSizeUtil::reset();
        VendorAppConfigPage::resetCatalogue();
        // A fixed screen size keeps the layout independent of the monitor of the machine running
        // the tests.
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
        // Documents, preferences and data all live under the temporary folder, so a test neither
        // reads nor changes the user's own files.
        m_options.paths.documentsRoot = m_home.filePath(QStringLiteral("Documents"));
        m_options.paths.preferencesFile = m_home.filePath(QStringLiteral("prefs.ini"));
        m_options.dataFolder = m_home.filePath(QStringLiteral("data"));
        {
            // The inner scope matters: QSettings writes its values to disk at the latest when it
            // is destroyed, so the language is in the file before the program opens it.
            QSettings prefs(m_options.paths.preferencesFile, QSettings::IniFormat);
            prefs.setValue(QStringLiteral("Language"), QStringLiteral("en"));
        }
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        useFakeCloud(m_cloud);
        UploadUtil::setSettings(m_storage.settings());
        // Requests are told apart by what follows the /label/ prefix, so /label/provider/list is
        // matched as provider/list. The handler captures the fixture and keeps posted bodies in
        // its members.
        m_cloud.setHandler([this](const FakeRequest& request) {
            const QString path = request.path.mid(QStringLiteral("/label/").size());
            // The posted body replaces m_saved as a whole and the two get requests below return
            // it, which is how a second start sees what the first one saved.
            if (path == QLatin1String("provider/setPConfig")) {
                m_saved = request.json();
                return FakeReply::envelope(nullptr);
            }
            if (path == QLatin1String("provider/getPConfig") || path == QLatin1String("provider/getPConfigById"))
                return FakeReply::envelope(m_saved);
            // Account and password are not examined here; whoever signs in receives the
            // administrator's role, which brings up the homeEditVendor entry.
            if (path == QLatin1String("appUser/loginByUser"))
                return FakeReply::envelope(Json{{"username", "admin@example.com"},
                                                {"token", "tok-admin"},
                                                {"role", Json{{"roleId", kAdminRoleId}}}});
            // The single vendor has the id v1, the same one that m_saved and the getConfigById
            // reply carry.
            if (path == QLatin1String("provider/list"))
                return FakeReply::envelope(Json::array({Json{{"vendorId", "v1"},
                                                             {"name", "North"},
                                                             {"logo", "https://cdn.example.com/l.png"},
                                                             {"region", "DE"},
                                                             {"hotline", "400"},
                                                             {"admin", "a"},
                                                             {"isActive", true},
                                                             {"isLock", false}}}));
            // The ptId 5 reappears in the widget name printerModel5 and in the configuration that
            // is submitted.
            if (path == QLatin1String("printerSerial/listAll"))
                return FakeReply::envelope(Json::array({Json{
                        {"ptId", 5}, {"name", "P5"}, {"brand", "Acme"}, {"connect", 0}, {"ptType", 0}}}));
            // This configuration lists no printers, so the one added by the test becomes
            // appPrinter0 and the sole entry of allPTSupports.
            if (path == QLatin1String("provider/getConfigById"))
                return FakeReply::envelope(Json{{"vendorId", "v1"}, {"name", "North"}});
            if (path == QLatin1String("provider/setConfig")) {
                m_appConfig = request.json();
                return FakeReply::envelope(nullptr);
            }
            if (path == QLatin1String("provider/listUncheckedModifyRequestCount"))
                return FakeReply::envelope(Json::object());
            // Any other path is answered with 404 at once, so a request outside this list does not
            // leave a page waiting.
            return FakeReply::text(404, "Not Found", {});
        });
        // Links count as opened without a browser being started.
        UrlLauncher::setOpener([](const QUrl&) { return true; });
    }

    // These services are process-wide and would otherwise leak into whichever test runs next. The
    // language is set back too, since a run may have changed it.
    void TearDown() override
    {
        UrlLauncher::setOpener({});
        UploadUtil::setSettings(UploadSettings{});
        StartupServices::install(nullptr);
        CloudEnv::install(nullptr);
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
        CrashReporter::uninstall();
        SpUtils::setSecretStore(nullptr);
        SpUtils::close();
        Application::resetForTests();
        VendorAppConfigPage::resetCatalogue();
        LangUtil::setLanguage(QStringLiteral("en"));
    }

    // The zero timer is queued before startApp and fires once the event loop runs; the steps then
    // wait in nested loops of their own. An ASSERT that fails inside the steps returns only from
    // that function, so exit(0) still follows and the program ends. An exit code of 0 therefore
    // does not show that the steps passed.
    int run(const std::function<void(QMainWindow&)>& steps)
    {
        QMainWindow window;
        HostContext host{qApp, &window, {}};
        installAppServices();
        QTimer::singleShot(0, &window, [&window, &steps] {
            steps(window);
            QCoreApplication::exit(0);
        });
        return startApp(host, m_options);
    }

    // Declared first and so destroyed last: the folder is removed after the members below are
    // gone.
    QTemporaryDir m_home;
    StartOptions m_options;
    QHash<QString, QString> m_keyring;
    FakeCloud m_cloud;
    FakeStorage m_storage;
    // Before a save it holds only the vendor id and hides no menu, so the appearance of hideMenus
    // shows that a save has arrived.
    Json m_saved = Json{{"vendorId", "v1"}};
    // Null until provider/setConfig is posted, which is the condition the second test waits for.
    Json m_appConfig;
};

// Looks the widget up again on each poll for up to 8 seconds while events are processed. On a
// timeout it records a failure and returns null, but does not end the caller; steps that cannot
// continue wrap the call in ASSERT_NE.
QWidget* waitFor(QMainWindow& window, const QString& name)
{
    QWidget* found = nullptr;
    const bool shown = QTest::qWaitFor(
            [&] {
                found = findVisible(&window, name);
                return found != nullptr;
            },
            8000);
    EXPECT_TRUE(shown) << name.toStdString();
    return found;
}

// A null widget also fails the cast, so a timed-out waitFor is reported here. Old text is selected
// and deleted first, so the new text replaces it instead of being added to it.
void typeInto(QWidget* field, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr);
    click(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Starts the program twice in one process: the first run saves the hidden menus, the second must
// apply them at startup.
TEST_F(VendorWindowTest, HiddenMenusSavedOnTheDesktopPageHideTheHomeEntriesAfterARestart)
{
    int code = run([this](QMainWindow& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_NE(waitFor(window, QStringLiteral("homeContactUs")), nullptr);
        ASSERT_NE(waitFor(window, QStringLiteral("homeShare")), nullptr);
        // Checked without waiting, which means something only because the two entries above have
        // already shown that the home page is up.
        EXPECT_EQ(findVisible(&window, QStringLiteral("homeEditVendor")), nullptr);
        click(waitFor(window, QStringLiteral("homeAccount")));
        typeInto(waitFor(window, QStringLiteral("loginAccount")), QStringLiteral("admin@example.com"));
        typeInto(waitFor(window, QStringLiteral("loginPassword")), QStringLiteral("abc123"));
        click(waitFor(window, QStringLiteral("loginSubmit")));

        // The administrator's entry leads to the list, the list to the vendor's configuration.
        click(waitFor(window, QStringLiteral("homeEditVendor")));
        ASSERT_NE(waitFor(window, QStringLiteral("serviceProvidersList")), nullptr);
        click(waitFor(window, QStringLiteral("vendorEditRights")));
        click(waitFor(window, QStringLiteral("vendorConfigSwitch")));
        ASSERT_NE(waitFor(window, QStringLiteral("vendorPConfigPage")), nullptr);
        // The menu boxes are clicked only after no loading overlay is left on the window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return OverlayService::loadingDepth(&window) == 0; }, 8000));
        // The part of the widget name after the underscore is the menu id that hideMenus must
        // contain, here 0-1 and 0-3.
        click(waitFor(window, QStringLiteral("pConfigMenu_0-1")));
        click(waitFor(window, QStringLiteral("pConfigMenu_0-3")));
        click(waitFor(window, QStringLiteral("pConfigSubmit")));
        click(waitFor(window, QStringLiteral("alertRightButton")));
        // The request arrives some time after the confirming click, so the body is polled before
        // it is compared.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_saved.contains("hideMenus"); }, 8000));
        EXPECT_EQ(m_saved["hideMenus"], Json::array({"0-1", "0-3"}));
        // The running program keeps the configuration it started with.
        click(waitFor(window, QStringLiteral("commonBack")));
        EXPECT_NE(waitFor(window, QStringLiteral("homeContactUs")), nullptr);
    });
    EXPECT_EQ(code, 0);
    // Clears the application's state between the runs, while the folder, the keyring and the fake
    // service's saved answer stay.
    Application::resetForTests();

    code = run([](QMainWindow& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // This entry is not hidden, so it proves the home page is built; without it the absence
        // checks below would pass on an empty window.
        ASSERT_NE(waitFor(window, QStringLiteral("homeTutorial")), nullptr);
        // Absence is polled as well, because the entry may still be showing until the
        // configuration has been fetched.
        EXPECT_TRUE(QTest::qWaitFor(
                [&] { return findVisible(&window, QStringLiteral("homeContactUs")) == nullptr; }, 8000));
        EXPECT_EQ(findVisible(&window, QStringLiteral("homeShare")), nullptr);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(VendorWindowTest, TheEditorCountryPickerAndPrinterDialogsAreReachedByMouse)
{
    const int code = run([this](QMainWindow& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        click(waitFor(window, QStringLiteral("homeAccount")));
        typeInto(waitFor(window, QStringLiteral("loginAccount")), QStringLiteral("admin@example.com"));
        typeInto(waitFor(window, QStringLiteral("loginPassword")), QStringLiteral("abc123"));
        click(waitFor(window, QStringLiteral("loginSubmit")));
        click(waitFor(window, QStringLiteral("homeEditVendor")));

        // The list's add icon opens the editor, whose area row opens the country picker.
        click(waitFor(window, QStringLiteral("vendorListAdd")));
        ASSERT_NE(waitFor(window, QStringLiteral("serviceProvidersEditPage")), nullptr);
        click(waitFor(window, QStringLiteral("vendorEditArea")));
        click(waitFor(window, QStringLiteral("country_FR")));
        auto* area = qobject_cast<QLabel*>(waitFor(window, QStringLiteral("vendorEditAreaName")));
        ASSERT_NE(area, nullptr);
        // The label exists before the choice takes effect, so its text is polled and not only its
        // presence.
        EXPECT_TRUE(QTest::qWaitFor([area] { return area->text() == QStringLiteral("France"); }, 5000));
        QWidget* editor = waitFor(window, QStringLiteral("serviceProvidersEditPage"));
        // The search is limited to the editor, because other pages have a back button of the same
        // name.
        click(findVisible(editor, QStringLiteral("commonBack")));

        // The configuration's printer grid opens the models dialog and the printer page.
        click(waitFor(window, QStringLiteral("vendorEditRights")));
        QWidget* add = waitFor(window, QStringLiteral("appConfigAddPrinter"));
        // The button is looked up anew on each poll, since the page may replace it, and the null
        // check comes before isEnabled. The click has to wait until the button is enabled.
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return (add = findVisible(&window, QStringLiteral("appConfigAddPrinter")))
                           && add->isEnabled();
                },
                5000));
        click(add);
        ASSERT_NE(waitFor(window, QStringLiteral("editPrinterModels")), nullptr);
        click(waitFor(window, QStringLiteral("printerModel5")));
        click(waitFor(window, QStringLiteral("printerModelsSave")));
        click(waitFor(window, QStringLiteral("appPrinter0")));
        ASSERT_NE(waitFor(window, QStringLiteral("editPrinterInfo")), nullptr);
        typeInto(waitFor(window, QStringLiteral("printerPrefix")), QStringLiteral("lp;Xp"));
        click(waitFor(window, QStringLiteral("printerSave")));
        // The printer page must have closed before the configuration beneath it is submitted.
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return findVisible(&window, QStringLiteral("editPrinterInfo")) == nullptr; }, 5000));
        click(waitFor(window, QStringLiteral("appConfigSubmit")));
        click(waitFor(window, QStringLiteral("alertRightButton")));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_appConfig.is_null(); }, 8000));
        ASSERT_EQ(m_appConfig["allPTSupports"].size(), 1u);
        EXPECT_EQ(m_appConfig["allPTSupports"][0]["ptId"], 5);
        // The typed lp;Xp is split at the semicolon and upper-cased on its way to the service.
        EXPECT_EQ(m_appConfig["allPTSupports"][0]["btNamePrefix"], Json::array({"LP", "XP"}));
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace orv
