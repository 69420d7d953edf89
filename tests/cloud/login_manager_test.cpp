/*
 * Runs LoginManager against a fake cloud service, a preferences file in a temporary folder and a
 * fake secret store. The tests sign users in, out or back in from storage, then compare what
 * LoginManager reports with what SpUtils has stored and, in places, what CloudSession holds.
 * Vendor administrators take the longer path: a vendor id request decides whether their login is
 * written or kept. LoginManager and CloudSession are singletons, so tests that loop over cases
 * reset them before each one.
 */
#include "cloud/login_manager.h"

#include "cloud/role.h"
#include "cloud/sp_utils_user.h"
#include "cloud_fixture.h"
#include "store/fake_secret_store.h"
#include "store/sp_utils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

class LoginManagerTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without its own
        // preferences folder.
        ASSERT_TRUE(m_dir.isValid());
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring));
        // The singleton outlives the fixture, so m_context is the receiver: its destruction cuts
        // the connection, and the lambda can't run on a destroyed fixture.
        QObject::connect(
                &LoginManager::instance(), &LoginManager::loginChanged, &m_context, [this] { ++notified; });
    }

    void TearDown() override
    {
        // Closed here because m_dir and m_keyring are destroyed only after TearDown.
        SpUtils::close();
        SpUtils::setSecretStore(nullptr);
        CloudTest::TearDown();
    }

    // The token is derived from the name, "ann" giving "token-of-ann", so a test can tell whose
    // token is in use. A null roleId leaves the role unset, and vendorId is left for the caller.
    static UserModel user(const char* name, const char* roleId)
    {
        UserModel u;
        u.username = QString::fromLatin1(name);
        u.token = QStringLiteral("token-of-") + QString::fromLatin1(name);
        if (roleId)
            u.role = Role{QString::fromLatin1(roleId), QStringLiteral("r"), true};
        return u;
    }

    static std::optional<UserModel> stored()
    {
        auto future = SpUtils::getUserInfo();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions
        // returning void.
        EXPECT_TRUE(waitFor(future));
        return future.result();
    }

    // A string becomes the vendor id in the reply; nullptr makes a successful reply that names no
    // vendor.
    void answerVendorId(const Json& data)
    {
        cloud.route(QStringLiteral("/label/vendor/getAdminVendorId"), FakeReply::envelope(data));
    }

    static LoginManager& login() { return LoginManager::instance(); }

    int notified = 0;
    // Declared after the counter and so destroyed before it, which ends the connection while the
    // counter still exists.
    QObject m_context;
    QTemporaryDir m_dir;
    QHash<QString, QString> m_keyring;
};

TEST_F(LoginManagerTest, OrdinaryUserIsRememberedAtOnce)
{
    const UserModel ann = user("ann", kOrdinaryRoleId);
    ASSERT_TRUE(waitFor(login().login(ann)));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(login().userInfo(), ann);
    EXPECT_EQ(login().roleId(), QLatin1String(kOrdinaryRoleId));
    EXPECT_EQ(stored(), ann);
    // An ordinary role needs no vendor id, so the login is stored without asking the cloud.
    EXPECT_TRUE(cloud.requests().isEmpty());
    // The token now goes out with requests to the cloud host.
    EXPECT_EQ(CloudSession::instance().token(), QStringLiteral("token-of-ann"));
}

TEST_F(LoginManagerTest, UserWithoutRoleCountsAsOrdinary)
{
    const UserModel bare = user("bare", nullptr);
    ASSERT_TRUE(waitFor(login().login(bare)));
    EXPECT_EQ(login().roleId(), QLatin1String(kOrdinaryRoleId));
    // The ordinary role is only a fallback in roleId(); the stored record still has no role.
    EXPECT_EQ(stored(), bare);
    EXPECT_EQ(notified, 1);
}

TEST_F(LoginManagerTest, VendorAdministratorIsRememberedWithItsVendorId)
{
    answerVendorId("v-9");
    auto remembered = login().login(user("vera", kVendorAdminRoleId));
    // Listeners hear of the login before the vendor id is in, and nothing is stored yet.
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(stored());
    ASSERT_TRUE(waitFor(remembered));
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->vendorId, QStringLiteral("v-9"));
    EXPECT_EQ(login().userInfo()->vendorId, QStringLiteral("v-9"));
    // The vendor id request already carries vera's token, so the session has to know the user
    // before the request goes out.
    EXPECT_EQ(onlyRequest().headers.value("token"), "token-of-vera");
}

TEST_F(LoginManagerTest, LateVendorIdAnswerBelongsToTheLoginThatAskedForIt)
{
    struct Case
    {
        const char* name;
        // Runs after vera's request has started and before the test waits for its answer.
        std::function<void(LoginManagerTest&)> meanwhile;
        std::optional<QString> storedName;
    };

    const Case cases[] = {
            {"signed out meanwhile", [](LoginManagerTest&) { login().logout(); }, std::nullopt},
            {"another user signed in meanwhile",
             [](LoginManagerTest&) { (void)login().login(user("bob", kOrdinaryRoleId)); },
             QStringLiteral("bob")},
    };
    answerVendorId("v-9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind, such as bob's login.
        login().logout();
        auto answered = login().login(user("vera", kVendorAdminRoleId));
        c.meanwhile(*this);
        // The overtaken login's future must still finish, or whoever waits on it would hang.
        ASSERT_TRUE(waitFor(answered));
        const auto remembered = stored();
        // Storage and memory must both ignore the late answer. In the second case "v-9" arrives
        // for vera while bob is signed in, and bob has to remain in both places.
        EXPECT_EQ(remembered ? remembered->username : std::nullopt, c.storedName);
        EXPECT_EQ(login().userInfo() ? login().userInfo()->username : std::nullopt, c.storedName);
    }
}

TEST_F(LoginManagerTest, FailedVendorIdRequestSignsInForThisRunOnly)
{
    cloud.route(QStringLiteral("/label/vendor/getAdminVendorId"),
                FakeReply::text(500, "Internal Server Error", ""));
    // Waiting succeeds although the request failed: the future reports the end of the attempt, and
    // only the missing stored record shows the failure.
    ASSERT_TRUE(waitFor(login().login(user("vera", kVendorAdminRoleId))));
    EXPECT_TRUE(login().userInfo());
    EXPECT_EQ(login().roleId(), QLatin1String(kVendorAdminRoleId));
    EXPECT_FALSE(stored());
}

TEST_F(LoginManagerTest, SignOutForgetsTheLoginAlsoWhenNobodyWasSignedIn)
{
    login().logout();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(login().roleId(), QLatin1String(kOrdinaryRoleId));

    ASSERT_TRUE(waitFor(login().login(user("ann", kAdminRoleId))));
    EXPECT_EQ(login().roleId(), QLatin1String(kAdminRoleId));
    login().logout();
    // One for the sign-out with nobody signed in, one for ann's sign-in and one for her sign-out.
    EXPECT_EQ(notified, 3);
    EXPECT_FALSE(login().userInfo());
    EXPECT_EQ(login().roleId(), QLatin1String(kOrdinaryRoleId));
    EXPECT_FALSE(stored());
    EXPECT_FALSE(CloudSession::instance().token());
}

TEST_F(LoginManagerTest, RestoresTheLoginAndDropsItWhenTheVendorChanged)
{
    struct Case
    {
        const char* name;
        FakeReply answer;
        bool kept;
    };

    // The saved login has vendor "v-1". Only a successful answer that differs from it, be it "v-2"
    // or null, drops the login; a failed check proves nothing and keeps it.
    const Case cases[] = {
            {"same vendor", FakeReply::envelope("v-1"), true},
            {"vendor changed", FakeReply::envelope("v-2"), false},
            {"no vendor any more", FakeReply::envelope(nullptr), false},
            {"check failed", FakeReply::text(503, "Service Unavailable", ""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserModel admin = user("vera", kVendorAdminRoleId);
        admin.vendorId = QStringLiteral("v-1");
        // Written through SpUtils directly, so storage looks as it would after an earlier run
        // while LoginManager has seen no sign-in.
        auto saved = SpUtils::saveUserInfo(admin);
        ASSERT_TRUE(waitFor(saved));
        SpUtils::saveHaveFeedbackMsg(false);
        CloudSession::instance().setUser(std::nullopt);
        // Set opposite to the stored false, so the later check passes only if restore() loads the
        // stored value.
        CloudSession::instance().setHaveFeedbackMsg(true);
        cloud.route(QStringLiteral("/label/vendor/getAdminVendorId"), c.answer);
        // Reset last, so that only signals from restore() are counted.
        notified = 0;

        ASSERT_TRUE(waitFor(login().restore()));
        EXPECT_FALSE(CloudSession::instance().haveFeedbackMsg());
        EXPECT_EQ(login().userInfo().has_value(), c.kept);
        EXPECT_EQ(stored().has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(login().roleId(), QLatin1String(kVendorAdminRoleId));
        }
        // Announced like a sign-in, and like a sign-out when the vendor check drops it.
        EXPECT_EQ(notified, c.kept ? 1 : 2);
    }
}

TEST_F(LoginManagerTest, OnlyAVendorAdministratorsRestoredLoginIsCheckedAgainstItsVendor)
{
    struct Case
    {
        const char* name;
        const char* roleId;
        // What roleId() must report, which differs from the stored role only when there is none.
        const char* currentRole;
    };

    const Case cases[] = {
            {"ordinary account", kOrdinaryRoleId, kOrdinaryRoleId},
            {"shop administrator", kAdminRoleId, kAdminRoleId},
            {"no role record", nullptr, kOrdinaryRoleId},
    };
    // An answer that would sign out a vendor administrator.
    answerVendorId(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserModel someone = user("sam", c.roleId);
        // Having a vendor id isn't enough to trigger the check; the role alone decides.
        someone.vendorId = QStringLiteral("v-1");
        ASSERT_TRUE(waitFor(SpUtils::saveUserInfo(someone)));
        CloudSession::instance().setUser(std::nullopt);
        // Drops requests recorded so far, so the final check speaks for this case alone.
        cloud.clearRequests();

        ASSERT_TRUE(waitFor(login().restore()));
        EXPECT_EQ(login().userInfo(), someone);
        EXPECT_EQ(login().roleId(), QLatin1String(c.currentRole));
        EXPECT_EQ(stored(), someone);
        EXPECT_TRUE(cloud.requests().isEmpty());
    }
}

} // namespace
} // namespace orv
