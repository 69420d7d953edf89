/*
 * Runs a whole feedback exchange through the real start-up path and main window, with a fake
 * service, object storage, screen and secret store underneath. Canned replies are set first; run()
 * then starts the program and carries out the test's steps from inside its event loop, clicking
 * widgets found by object name. The work behind a click can finish later, so steps wait for a
 * visible result or a recorded request before they check further. The replaced services are
 * process-wide, which is why SetUp and TearDown put them in place and take them out around the
 * test.
 */
#include "../cloud/cloud_fixture.h"
#include "../cloud/fake_storage.h"
#include "app/app_start.h"
#include "app/run_app.h"
#include "cloud/login_manager.h"
#include "cloud/role.h"
#include "cloud/upload_util.h"
#include "feedback/feedback_text_input.h"
#include "platform/crash_reporter.h"
#include "platform/file_dialogs.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/lang_util.h"
#include "shell/modal_layer.h"
#include "shell/serial_number_image.h"
#include "shell/shell_fixture.h"
#include "shell/startup_services.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;
using test::click;
using test::findVisible;

/// The real main window started as the program starts it, the fake service and object storage behind it.
class FeedbackWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        Application::resetForTests();
        AutoSizeUtil::reset();
        // A fixed 1920 by 1080 screen at scale 1 keeps the layout independent of the machine's
        // real display.
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
        // Documents, preferences and data all go under the temporary folder, so a run neither
        // reads nor changes the user's own files.
        m_options.paths.documentsRoot = m_home.filePath(QStringLiteral("Documents"));
        m_options.paths.preferencesFile = m_home.filePath(QStringLiteral("prefs.ini"));
        m_options.dataFolder = m_home.filePath(QStringLiteral("data"));
        {
            // The inner scope matters: QSettings writes pending changes when it is destroyed, so
            // the language is on disk before start-up is given this file.
            QSettings prefs(m_options.paths.preferencesFile, QSettings::IniFormat);
            prefs.setValue(QStringLiteral("Language"), QStringLiteral("en"));
        }
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        useFakeCloud(m_cloud);
        UploadUtil::setSettings(m_storage.settings());
        UploadUtil::resetToken();
        // Replies are looked up when a request arrives, so answer() works at any point before the
        // request it is meant for. A path with no canned reply gets a 404, not a hang.
        m_cloud.setHandler([this](const FakeRequest& request) {
            m_seen << request.path;
            const auto found = m_replies.find(request.path);
            return found != m_replies.end() ? found->second : FakeReply::text(404, "Not Found", {});
        });
    }

    // Runs before the fixture's members are destroyed. The storage settings, installed services
    // and secret store are process-wide, so they are replaced here while m_cloud, m_storage and
    // m_keyring still exist, and the next test starts from a reset application.
    void TearDown() override
    {
        FileDialogs::clearQueuedAnswers();
        UploadUtil::setSettings(UploadSettings{});
        UploadUtil::resetToken();
        StartupServices::install(nullptr);
        CloudEnv::install(nullptr);
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
        CrashReporter::uninstall();
        SpUtils::setSecretStore(nullptr);
        SpUtils::close();
        Application::resetForTests();
        LangUtil::setLanguage(QStringLiteral("en"));
    }

    // Sets the reply for one service path, adding the "/label/" prefix that requestsTo() also
    // adds. A second call for the same path replaces the first reply.
    void answer(const char* apiPath, FakeReply reply)
    {
        m_replies[QStringLiteral("/label/") + QLatin1String(apiPath)] = std::move(reply);
    }

    [[nodiscard]] QList<FakeRequest> requestsTo(const char* apiPath) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest& request : m_cloud.requests()) {
            if (request.path == QStringLiteral("/label/") + QLatin1String(apiPath))
                found << request;
        }
        return found;
    }

    // Starts the program on a fresh window and returns its exit code. The steps are queued before
    // startApp() and run once an event loop turns inside it. Capturing them by reference works
    // because this call does not return until startApp() does, and using the window as the timer's
    // context drops the callback if the window goes first.
    int run(const std::function<void(QMainWindow&)>& steps)
    {
        QMainWindow window;
        HostContext host{qApp, &window, {}};
        installAppServices();
        QTimer::singleShot(0, &window, [&window, &steps] {
            steps(window);
            // An ASSERT that fails inside the steps returns from the steps alone, so this line is
            // still reached and the program ends instead of waiting forever.
            QCoreApplication::exit(0);
        });
        return startApp(host, m_options);
    }

    QString writePicture(const QString& name)
    {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_home.filePath(name);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir m_home;
    StartOptions m_options;
    QHash<QString, QString> m_keyring;
    FakeCloud m_cloud;
    FakeStorage m_storage;
    std::map<QString, FakeReply> m_replies;
    QStringList m_seen;
};

// Polls for up to five seconds until a visible widget with this object name exists, processing
// events meanwhile. On a timeout it records a failure and returns null, so callers that go on to
// use the widget themselves check it first.
QWidget* waitFor(QMainWindow& window, const QString& name)
{
    QWidget* found = nullptr;
    const bool shown = QTest::qWaitFor(
            [&] {
                found = findVisible(&window, name);
                return found != nullptr;
            },
            5000);
    EXPECT_TRUE(shown) << name.toStdString();
    return found;
}

// Closes the open layers, then waits until none is left, so that the next click is not made while
// a dialog still covers the window. A failed ASSERT here leaves this helper, not its caller.
void closeDialogs(QMainWindow& window)
{
    for (ModalLayer* layer : ModalLayer::openLayers(&window))
        layer->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ModalLayer::openLayers(&window).isEmpty(); }, 5000));
}

// Signs in with a user model built from JSON, without going through a login form. The role id
// decides which feedback entry the test then uses: homeFeedback for an ordinary user,
// homeAdminFeedback for an administrator.
void signIn(const char* username, const char* roleId)
{
    std::optional<UserModel> user = UserModel::fromJson(
            Json{{"username", username}, {"token", "tok"}, {"role", Json{{"roleId", roleId}}}});
    ASSERT_TRUE(user);
    // The qualifier picks the namespace's own waitFor, which takes the pending login, and not the
    // widget-finding helper above.
    ASSERT_TRUE(orv::waitFor(LoginManager::instance().login(*user)));
}

TEST_F(FeedbackWindowTest, UserReportsWithAPictureSeesTheReplyAndTheAdministratorAnswersWithOne)
{
    answer("feedback/add", FakeReply::envelope(nullptr));
    answer("feedback/setMessageRead", FakeReply::envelope(nullptr));
    answer("feedback/replyMessage", FakeReply::envelope(nullptr));
    answer("feedback/getUnreadMessageCount",
           FakeReply::envelope(Json::array({Json{{"feedbackId", 1}, {"replyCount", 1}}})));
    // One report serves both the user's history and the administrator's list, so both sides open
    // the same thread. Its content carries the angle markers that reportContent() puts around a
    // text.
    const Json stored = Json{{"feedbackId", 1},
                             {"content", "<label cut short>"},
                             {"pics", Json::array()},
                             {"createTime", 1000},
                             {"replyCount", 1},
                             {"askCount", 1},
                             {"contact", "ann"}};
    answer("feedback/listHistory", FakeReply::envelope(Json::array({stored})));
    answer("feedback/listAll", FakeReply::envelope(Json::array({stored})));
    answer("feedback/listAllMessage",
           FakeReply::envelope(Json::array({Json{{"roleType", 0},
                                                 {"content", "<label cut short>"},
                                                 {"type", 0},
                                                 {"createTime", 1000},
                                                 {"id", 1}},
                                            Json{{"roleType", 1},
                                                 {"content", "Update the driver"},
                                                 {"type", 0},
                                                 {"createTime", 2000},
                                                 {"id", 2}}})));
    const QString shot = writePicture(QStringLiteral("shot.png"));
    const int code = run([&](QMainWindow& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        signIn("ann", kOrdinaryRoleId);

        // The settings column's feedback button opens the form; a report goes out with its picture.
        click(waitFor(window, QStringLiteral("homeFeedback")));
        ASSERT_NE(waitFor(window, QStringLiteral("feedbackPage")), nullptr);
        // Queued before the click, so the file dialog has its answer ready when the button asks
        // for one.
        FileDialogs::queueAnswer({shot});
        click(waitFor(window, QStringLiteral("feedbackAddPicture")));
        auto* text = qobject_cast<QTextEdit*>(waitFor(window, QStringLiteral("feedbackText")));
        ASSERT_NE(text, nullptr);
        click(text);
        QTest::keyClicks(text, QStringLiteral("label cut short"));
        click(waitFor(window, QStringLiteral("feedbackSubmit")));
        // The form closing is the sign that sending has ended; the request and the stored object
        // are counted after that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ModalLayer::openLayers(&window).isEmpty(); }, 10000));
        ASSERT_EQ(requestsTo("feedback/add").size(), 1);
        // The picture travels in two parts: the file goes to object storage, and the report
        // carries one entry for it in "pics".
        EXPECT_EQ(requestsTo("feedback/add").first().json()["pics"].size(), 1u);
        EXPECT_EQ(m_storage.objects().size(), 1);
        // The settings column's badge shows the unread reply the feedback page counted.
        auto* badge = qobject_cast<SerialNumberImage*>(waitFor(window, QStringLiteral("homeFeedbackBadge")));
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([badge] { return badge->count() == 1; }, 5000));

        // The reply shows in the report's thread.
        click(waitFor(window, QStringLiteral("homeFeedback")));
        click(waitFor(window, QStringLiteral("feedbackHistory")));
        click(waitFor(window, QStringLiteral("feedbackItem")));
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // Both messages of the thread use the same object name, so a lookup by name
                    // could stop at the user's own text. The loop goes through them all and also
                    // skips labels that are not visible.
                    for (QLabel* label :
                         window.findChildren<QLabel*>(QStringLiteral("feedbackMessageText"))) {
                        if (label->isVisible() && label->text() == QStringLiteral("Update the driver"))
                            return true;
                    }
                    return false;
                },
                5000));
        closeDialogs(window);
        // Read now: the badge is gone.
        EXPECT_TRUE(QTest::qWaitFor([badge] { return badge->count() == 0; }, 5000));

        // An administrator answers from the feedback centre with a picture.
        LoginManager::instance().logout();
        signIn("root", kAdminRoleId);
        click(waitFor(window, QStringLiteral("homeAdminFeedback")));
        click(waitFor(window, QStringLiteral("feedbackItem")));
        ASSERT_NE(waitFor(window, QStringLiteral("feedbackMessage")), nullptr);
        FileDialogs::queueAnswer({shot});
        click(waitFor(window, QStringLiteral("feedbackSendPicture")));
        click(waitFor(window, QStringLiteral("feedbackSend")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo("feedback/replyMessage").isEmpty(); }, 10000));
        const FakeRequest answerSent = requestsTo("feedback/replyMessage").first();
        // Role 1 marks the sender as the administrator and type 1 the message as a picture; the
        // text messages canned above have type 0.
        EXPECT_EQ(answerSent.param(QStringLiteral("roleType")), QStringLiteral("1"));
        EXPECT_EQ(answerSent.param(QStringLiteral("type")), QStringLiteral("1"));
        // Storage is never emptied during the test: one object came from the report and one from
        // this answer, although both used the same local file.
        EXPECT_EQ(m_storage.objects().size(), 2);
        closeDialogs(window);
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace orv
