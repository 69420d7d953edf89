#pragma once

#include "../cloud/cloud_fixture.h"
#include "account/account_pages.h"
#include "app/app_start.h"
#include "base/log.h"
#include "cloud/login_manager.h"
#include "cloud/role.h"
#include "shell/application.h"
#include "shell/lang_util.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/router.h"
#include "shell/shell_fixture.h"
#include "shell/startup_services.h"
#include "shell/translations.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace orv::test {

/// A shown main window with the account pages installed as start-up installs them, the fake service
/// behind the cloud client, a fake keyring, and every log line captured.
class AccountTest : public ::testing::Test
{
protected:
    using Json = nlohmann::ordered_json;

    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Application::resetForTests();
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(keyring));
        LoginManager::instance().logout();
        useFakeCloud(cloud);
        HttpManager::getInstance().setLogSink([this](const QString& line) { logLines << line; });
        setLogSink([this](const QString& line) { logLines << line; });
        cloud.setHandler([this](const FakeRequest& request) {
            const auto found = replies.find(request.path);
            return found != replies.end() ? found->second : FakeReply::text(404, "Not Found", {});
        });
        installAppServices();
        AccountPages::install();
        setLanguage(LangUtil::kEnglish);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        OverlayService::setMainWindow(&window);
    }

    void TearDown() override
    {
        for (ModalLayer* layer : ModalLayer::openLayers(&window))
            layer->close();
        OverlayService::setMainWindow(nullptr);
        LoginManager::instance().logout();
        StartupServices::install(nullptr);
        HttpManager::getInstance().setLogSink({});
        setLogSink({});
        CloudEnv::install(nullptr);
        SpUtils::setSecretStore(nullptr);
        SpUtils::close();
        Application::resetForTests();
        Translations::instance().setLocale(QStringLiteral("en"));
        drainBus();
    }

    /// Sets the language as the settings page does; "zh_CN" makes accounts mobile numbers.
    static void setLanguage(const char* setting) { LangUtil::setLanguage(QLatin1String(setting)); }

    /// Closes every dialog, then shows `page` in a page dialog over the window and waits until it shows.
    QWidget* showFresh(QWidget* page, const QString& title = QStringLiteral("page"))
    {
        for (ModalLayer* layer : layers())
            layer->close();
        EXPECT_TRUE(test::waitFor([this] { return layers().isEmpty(); }));
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return nullptr;
        showPageDialog(&window, title, page);
        EXPECT_TRUE(test::waitFor([page] { return page->isVisible(); }));
        dropToast();
        return page;
    }

    /// The route's page built as the program builds it, shown afresh.
    QWidget* open(const char* route, const QString& title = QStringLiteral("page"))
    {
        return showFresh(GlobalRouters::appRouter().build(QLatin1String(route)), title);
    }

    [[nodiscard]] QList<ModalLayer*> layers() const { return ModalLayer::openLayers(&window); }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return findVisible<T>(&window, name);
    }

    /// Replaces a field's text as a user does: click, select all, type.
    void typeInto(const QString& name, const QString& text)
    {
        auto* field = find<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    void clickOn(const QString& name)
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        click(widget);
    }

    /// The text of the toast shown now, empty when none.
    [[nodiscard]] QString toastText() const
    {
        const auto* label = find<QLabel>(QStringLiteral("toastText"));
        return label != nullptr ? label->text() : QString();
    }

    /// Removes the toast shown, so the next one is the next action's.
    void dropToast()
    {
        for (QWidget* toast : window.findChildren<QWidget*>(QStringLiteral("toast")))
            delete toast;
    }

    /// The last action was refused with the error toast of `key`, and nothing reached the service (given a
    /// moment to arrive).
    void expectRefused(const char* key)
    {
        EXPECT_EQ(toastText(), orv::tr(key));
        QTest::qWait(150);
        EXPECT_TRUE(cloud.requests().isEmpty());
    }

    /// Waits until the service has seen `count` requests.
    bool waitForRequests(int count)
    {
        return test::waitFor([this, count] { return cloud.requests().size() >= count; }, 5000);
    }

    void answer(const QString& apiPath, FakeReply reply)
    {
        replies[QStringLiteral("/label/") + apiPath] = reply;
    }

    static Json userJson(const char* username, const char* token, const char* roleId = kOrdinaryRoleId)
    {
        return Json{{"username", username},
                    {"nickname", nullptr},
                    {"token", token},
                    {"role", Json{{"roleId", roleId}, {"roleName", "user"}, {"display", true}}}};
    }

    /// Signs `username` in as the sign-in page does after the service accepted it.
    void signIn(const char* username, const char* roleId = kOrdinaryRoleId)
    {
        std::optional<UserModel> user = UserModel::fromJson(userJson(username, "token-1", roleId));
        ASSERT_TRUE(user);
        ASSERT_TRUE(orv::waitFor(LoginManager::instance().login(*user)));
    }

    /// Whether any log line holds `secret`.
    [[nodiscard]] bool logged(const QString& secret) const
    {
        for (const QString& line : logLines) {
            if (line.contains(secret))
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    QHash<QString, QString> keyring;
    FakeCloud cloud;
    std::map<QString, FakeReply> replies;
    QStringList logLines;
    QMainWindow window;
};

} // namespace orv::test
