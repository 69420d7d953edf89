/*
 * Checks how the home settings column follows the login state: a login prompt while signed out,
 * the account's shown name with its menu while signed in. Each test signs in through the fixture
 * and finds widgets by object name. The second test also follows a logout through the login
 * manager, the application state, the preferences and the keyring.
 */
#include "account/mine_pop_menu.h"

#include "account/change_password_page.h"
#include "account_fixture.h"
#include "library/home_setting_page.h"

#include <QPushButton>
#include <QSettings>

namespace orv {
namespace {

using test::drainBus;
using test::waitFor;

class MinePopMenuTest : public test::AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        column = new HomeSettingPage;
        window.setCentralWidget(column);
        // The tests look widgets up in the window, so the column has to be visible before they
        // start.
        ASSERT_TRUE(waitFor([this] { return column->isVisible(); }));
    }

    // The window takes ownership in setCentralWidget, so no test deletes the column.
    HomeSettingPage* column = nullptr;
};

TEST_F(MinePopMenuTest, TheColumnShowsTheMaskedAccountWhileSignedIn)
{
    auto* prompt = find<QPushButton>(QStringLiteral("homeAccount"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), QStringLiteral("Login"));
    EXPECT_EQ(find(QStringLiteral("minePopMenu")), nullptr);

    signIn("13812345678");
    auto* name = find<QLabel>(QStringLiteral("accountName"));
    ASSERT_NE(name, nullptr);
    // The first three and last four digits stay and the middle four become stars: 13812345678
    // reads 138****5678.
    EXPECT_EQ(name->text(), QStringLiteral("138****5678"));
    EXPECT_EQ(find(QStringLiteral("homeAccount")), nullptr);

    LoginManager::instance().logout();
    // There is no wait here: the column has to swap back before logout() returns.
    EXPECT_EQ(find(QStringLiteral("minePopMenu")), nullptr);
    EXPECT_NE(find(QStringLiteral("homeAccount")), nullptr);
}

TEST_F(MinePopMenuTest, TheMenuChangesThePasswordOrSignsOut)
{
    signIn("someone@example.com");
    // The token has to be seen in the keyring first, or its absence after the logout would prove
    // nothing.
    ASSERT_TRUE(waitFor([this] { return keyring.values().contains(QStringLiteral("token-1")); }));
    auto* menu = column->findChild<MinePopMenu*>();
    ASSERT_NE(menu, nullptr);
    // For an e-mail account the name shown is the part before the @.
    EXPECT_EQ(menu->shownName(), QStringLiteral("someone"));

    clickOn(QStringLiteral("accountFace"));
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("accountMenu")) != nullptr; }));
    EXPECT_TRUE(menu->menuOpen());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("accountChangePassword"))->text(),
              QStringLiteral("Change password"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("accountLogout"))->text(), QStringLiteral("Log out"));

    clickOn(QStringLiteral("accountChangePassword"));
    ASSERT_TRUE(waitFor(
            [this] { return find<ChangePasswordPage>(QStringLiteral("changePasswordPage")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("accountMenu")), nullptr);
    EXPECT_FALSE(menu->menuOpen());
    // The page starts empty: the account is not filled in from the signed-in user.
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("changePasswordAccount"))->text().isEmpty());
    layers().last()->close();
    // With no layer left open here, the empty layer list after the logout shows that no question
    // was raised.
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); }));

    // Logging out asks nothing and takes effect at once.
    clickOn(QStringLiteral("accountFace"));
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("accountLogout")) != nullptr; }));
    clickOn(QStringLiteral("accountLogout"));
    drainBus();
    EXPECT_FALSE(LoginManager::instance().userInfo());
    EXPECT_FALSE(Application::state().user);
    EXPECT_TRUE(layers().isEmpty());
    EXPECT_TRUE(waitFor([this] { return find(QStringLiteral("accountMenu")) == nullptr; }));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("homeAccount"))->text(), QStringLiteral("Login"));
    EXPECT_FALSE(SpUtils::prefs().contains(QLatin1String(SpUtils::kLoginUser)));
    EXPECT_TRUE(waitFor([this] { return !keyring.values().contains(QStringLiteral("token-1")); }));
}

} // namespace
} // namespace orv
