/*
 * Gives the library tests a main window backed by a fake cloud service, along with builders for
 * accounts and template JSON and helpers that work the cards and their menus. A request from the
 * client reaches the handler set in SetUp, which calls the virtual answer; by default that looks
 * the path up in replies, and a derived fixture can compute replies instead. The signed-in user is
 * kept in both Application::state() and CloudSession, and signIn sets the two together. Several of
 * these states are global, so SetUp and TearDown clear them between tests.
 */
#pragma once

#include "../cloud/cloud_fixture.h"
#include "cloud/feedback_utils.h"
#include "cloud/login_manager.h"
#include "cloud/net_template_download.h"
#include "cloud/role.h"
#include "kit/context_menu.h"
#include "library/home_setting_page.h"
#include "library/net_template_item_v1.h"
#include "library/net_template_list_v1_page.h"
#include "library/private_template_page.h"
#include "library/public_template_page.h"
#include "library/template_list_page.h"
#include "library_fixture.h"
#include "model/element_type.h"
#include "platform/url_launcher.h"
#include "shell/cache_web_image.h"
#include "shell/clipboard_util.h"
#include "shell/router.h"
#include "shell/serial_number_image.h"

namespace orv::test {

using Json = nlohmann::ordered_json;

// Without a vendorId the user belongs to no vendor, which matters for the vendor administrator
// role.
inline UserModel account(const char* roleId, std::optional<QString> vendorId = std::nullopt)
{
    UserModel user;
    user.username = QStringLiteral("someone@example.com");
    user.token = QStringLiteral("token-1");
    user.vendorId = std::move(vendorId);
    Role role;
    role.roleId = QLatin1String(roleId);
    user.role = role;
    return user;
}

// A template as the service sends it. The file address is made from the id, so different ids give
// different addresses; a test that really downloads has to put in addresses of the fake service.
inline Json
netTemplate(const char* id, const char* name, int colNum = 1, const char* vendor = "v1", const char* buy = "")
{
    return Json{{"id", id},
                {"group", 1},
                {"type", 11},
                {"typeName", nullptr},
                {"name", name},
                {"thumbnail", "https://localhost:1/none.png"},
                {"url", std::string("https://localhost:1/files/") + id + ".json"},
                {"fileSize", 10},
                {"description", nullptr},
                {"tags", nullptr},
                {"createTime", 0},
                {"createTimeDisplay", ""},
                {"createUserId", nullptr},
                {"width", 400},
                {"height", 240},
                {"purchaseLink", buy},
                {"vendorId", vendor},
                {"colNum", colNum}};
}

/// A catalogue and main window as the library tests have them, and the fake service behind the cloud
/// client. Each test sets how the service answers.
class CloudLibraryTest : public LibraryFixture
{
protected:
    // Runs once for the whole suite, before the first fixture is built.
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        LibraryFixture::SetUp();
        useFakeCloud(cloud);
        PublicTemplatePage::groupCache().reset();
        // The lambda calls a virtual method, so an override in a derived fixture takes effect
        // without setting the handler again.
        cloud.setHandler([this](const FakeRequest& request) { return answer(request); });
    }

    // The base fixture is torn down first, while the session and cloud environment are still in
    // place; the globals are cleared after that. The opener must go too, since a test's opener may
    // hold references to its locals.
    void TearDown() override
    {
        LibraryFixture::TearDown();
        CloudSession::instance().setUser(std::nullopt);
        CloudEnv::install(nullptr);
        PublicTemplatePage::groupCache().reset();
        UrlLauncher::setOpener({});
    }

    virtual FakeReply answer(const FakeRequest& request)
    {
        const auto found = replies.find(request.path);
        // A path that no test has prepared gets a 404, so a forgotten reply shows up as a failed
        // request.
        return found != replies.end() ? found->second : FakeReply::text(404, "Not Found", {});
    }

    // Both copies of the user are set before the event is fired, so a listener that reads either
    // of them finds the new account. Draining the bus delivers the event before this returns.
    void signIn(const UserModel& user)
    {
        Application::state().user = user;
        CloudSession::instance().setUser(user);
        EventBusExt::getDefault().fire(LoginSucceedEvent{});
        drainBus();
    }

    // Counts exact path matches since the start of the test; parameters are not compared.
    [[nodiscard]] int requestsTo(const QString& path) const
    {
        int count = 0;
        for (const FakeRequest& request : cloud.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Hidden cards are left out, as a page may keep widgets it is not showing.
    [[nodiscard]] static QStringList cardNames(QWidget* root)
    {
        QStringList names;
        for (auto* card : root->findChildren<NetTemplateItemV1*>()) {
            if (card->isVisible())
                names << card->netTemplate().name;
        }
        return names;
    }

    /// The menu entries a right-click on the card of `name` offers, then closes the menu.
    QStringList menuOf(QWidget* root, const QString& name)
    {
        NetTemplateItemV1* card = nullptr;
        // If several visible cards have the same name, the last one found is used.
        for (auto* shown : root->findChildren<NetTemplateItemV1*>())
            card = shown->isVisible() && shown->netTemplate().name == name ? shown : card;
        EXPECT_NE(card, nullptr);
        // The failed expectation does not stop the test, and a fatal assertion cannot be used in a
        // method that returns a value, so it leaves by hand.
        if (card == nullptr)
            return {};
        QTest::mouseClick(card, Qt::RightButton, {}, card->rect().center());
        // The share entry serves as the sign that the menu is open, and below that it has closed,
        // so this works only for menus that offer it.
        EXPECT_TRUE(waitFor([this] { return findVisible(&m_window, QStringLiteral("menu_share")); }));
        QStringList keys;
        // The result follows this order, not the order on screen; an entry with another key would
        // go unnoticed.
        for (const char* key : {"edit", "down", "share", "delete", "templateShoppingPaper"}) {
            if (findVisible(&m_window, QStringLiteral("menu_") + QLatin1String(key)))
                keys << QLatin1String(key);
        }
        // A click beside the menu closes it.
        kit::ContextMenu* menu = nullptr;
        for (auto* open : m_window.findChildren<kit::ContextMenu*>())
            menu = open->isVisible() ? open : menu;
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr)
            QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(waitFor([this] { return !findVisible(&m_window, QStringLiteral("menu_share")); }));
        return keys;
    }

    // Leaves the menu to the chosen entry's own click. A fatal assertion here ends only this
    // method, and the calling test runs on.
    void chooseMenu(NetTemplateItemV1* card, const char* key)
    {
        QTest::mouseClick(card, Qt::RightButton, {}, card->rect().center());
        const QString name = QStringLiteral("menu_") + QLatin1String(key);
        ASSERT_TRUE(waitFor([this, &name] { return findVisible(&m_window, name) != nullptr; }));
        click(findVisible(&m_window, name));
    }

    FakeCloud cloud;
    // Replies by request path. It is read when a request arrives, so a test can change an answer
    // between two steps.
    std::map<QString, FakeReply> replies;
};

} // namespace orv::test
