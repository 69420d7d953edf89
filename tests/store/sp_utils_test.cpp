/*
 * Checks the preference store and how it splits a secret from the rest of a record: the secret
 * goes to a keyring, the remainder to an INI file. restart() initialises the static SpUtils again
 * from the same file and gives it a new fake store over the same m_keyring, so whatever is read
 * afterwards must come from one of these two. Tests also search the raw bytes of the file for the
 * secret. TearDown withdraws the store before m_keyring, which it refers to, is destroyed.
 */
#include "store/sp_utils.h"

#include "cloud/sp_utils_user.h"
#include "store/fake_secret_store.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

class SpUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        restart();
    }

    // Released before the temporary folder goes, so no late write recreates it.
    void TearDown() override
    {
        SpUtils::close();
        SpUtils::setSecretStore(nullptr);
    }

    // A new run of the program: preferences re-read from disk, nothing kept in memory.
    void restart(bool keyring = true)
    {
        SpUtils::initWithFile(iniPath());
        // With `keyring` false the store answers with errors, as on a desktop without a keyring;
        // the contents of m_keyring stay as they are.
        SpUtils::setSecretStore(std::make_unique<FakeSecretStore>(m_keyring, keyring));
    }

    [[nodiscard]] QString iniPath() const { return m_dir.filePath(QStringLiteral("prefs.ini")); }

    [[nodiscard]] QByteArray iniBytes() const
    {
        // QSettings writes with a delay, so without the sync a secret still on its way to the file
        // could be overlooked.
        SpUtils::prefs().sync();
        QFile file(iniPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static UserModel signedInUser()
    {
        UserModel user;
        user.username = QStringLiteral("ann@example.com");
        user.token = QStringLiteral("secret-token-123");
        user.role = Role{QStringLiteral("5e1d"), QStringLiteral("user"), true};
        return user;
    }

    // Blocks without running an event loop, which works here because the fake keyring answers at
    // once.
    static std::optional<UserModel> storedUser()
    {
        auto future = SpUtils::getUserInfo();
        future.waitForFinished();
        return future.result();
    }

    QTemporaryDir m_dir;
    QHash<QString, QString> m_keyring;
};

TEST_F(SpUtilsTest, KeysKeepTheirDefaultsAndSurviveARestart)
{
    EXPECT_TRUE(SpUtils::getHaveFeedbackMsg());
    EXPECT_FALSE(SpUtils::getExcelPaths());
    EXPECT_FALSE(SpUtils::getValue(QLatin1String(SpUtils::kDeviceId)));

    SpUtils::saveHaveFeedbackMsg(false);
    SpUtils::saveExcelPaths({QStringLiteral("/data/a.xlsx")});
    SpUtils::saveShareList({QStringLiteral("AB12"), QStringLiteral("CD34")});
    // An empty share list leaves the stored one in place, so both codes are expected after the
    // restart. saveExcelPaths differs: there an empty list is stored.
    SpUtils::saveShareList({});
    SpUtils::saveMineConfig(QStringLiteral(R"({"vendorId":"v"})"));
    SpUtils::saveValue(QLatin1String(SpUtils::kLastPrinter), QStringLiteral("Office"));
    // nullopt removes the key, so the later read finds no value rather than an empty one.
    SpUtils::saveValue(QLatin1String(SpUtils::kLastPrinter), std::nullopt);
    SpUtils::prefs().sync();
    restart();

    EXPECT_FALSE(SpUtils::getHaveFeedbackMsg());
    EXPECT_EQ(SpUtils::getExcelPaths(), QStringList{QStringLiteral("/data/a.xlsx")});
    EXPECT_EQ(SpUtils::getShareList(), (QStringList{QStringLiteral("AB12"), QStringLiteral("CD34")}));
    EXPECT_EQ(SpUtils::getMineConfig(), QStringLiteral(R"({"vendorId":"v"})"));
    EXPECT_FALSE(SpUtils::getValue(QLatin1String(SpUtils::kLastPrinter)));
}

TEST_F(SpUtilsTest, EmptyListIsStoredAsEmptyNotAbsent)
{
    SpUtils::saveExcelPaths({});
    restart();
    // Compared with an optional, an empty list equals only a stored empty list; an absent key
    // would fail here.
    EXPECT_EQ(SpUtils::getExcelPaths(), QStringList());
}

TEST_F(SpUtilsTest, LoginTokenGoesToTheKeyringNotThePreferencesFile)
{
    const UserModel user = signedInUser();
    auto saved = SpUtils::saveUserInfo(user);
    saved.waitForFinished();
    EXPECT_TRUE(saved.result().ok());

    EXPECT_FALSE(iniBytes().contains("secret-token-123"));
    EXPECT_TRUE(iniBytes().contains("ann@example.com"));
    // The keyring entry has the same key as the preference that holds the rest of the user.
    EXPECT_EQ(m_keyring.value(QLatin1String(SpUtils::kLoginUser)), QStringLiteral("secret-token-123"));

    restart();
    EXPECT_EQ(storedUser(), user);

    SpUtils::logoutUserInfo();
    EXPECT_FALSE(storedUser());
    // Logging out has to clear both places; a token left in the keyring would outlive the login.
    EXPECT_FALSE(m_keyring.contains(QLatin1String(SpUtils::kLoginUser)));
}

TEST_F(SpUtilsTest, ClearTextLoginOfAnOlderVersionIsReadAndMovedIntoTheKeyring)
{
    const UserModel user = signedInUser();
    // Puts the whole record, token included, into the preferences. The read below has to return it
    // and also move the token out of the file.
    SpUtils::prefs().setValue(QLatin1String(SpUtils::kLoginUser),
                              QString::fromStdString(user.toJson().dump()));

    EXPECT_EQ(storedUser(), user);
    EXPECT_EQ(m_keyring.value(QLatin1String(SpUtils::kLoginUser)), QStringLiteral("secret-token-123"));
    EXPECT_FALSE(iniBytes().contains("secret-token-123"));
    restart();
    EXPECT_EQ(storedUser(), user);
}

TEST_F(SpUtilsTest, WithoutAKeyringTheTokenLastsOneSessionAndNeverReachesTheFile)
{
    restart(false);
    const UserModel user = signedInUser();
    auto saved = SpUtils::saveUserInfo(user);
    saved.waitForFinished();
    // The save reports that the keyring failed, yet the user can be read with the token for as
    // long as this run lasts.
    EXPECT_FALSE(saved.result().ok());
    EXPECT_EQ(storedUser(), user);
    EXPECT_FALSE(iniBytes().contains("secret-token-123"));

    // The restart drops what was held in memory: the user name comes back from the file, the token
    // does not.
    restart(false);
    const auto next = storedUser();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->username, user.username);
    EXPECT_FALSE(next->token);
}

TEST_F(SpUtilsTest, ClearTextLoginStaysWhereItWasWhenNoKeyringTakesIt)
{
    restart(false);
    const UserModel user = signedInUser();
    SpUtils::prefs().setValue(QLatin1String(SpUtils::kLoginUser),
                              QString::fromStdString(user.toJson().dump()));
    EXPECT_EQ(storedUser(), user);
    // The second read shows that the first did not strip the token from the file when the keyring
    // refused it, which would have lost the login.
    restart(false);
    EXPECT_EQ(storedUser(), user);
}

TEST_F(SpUtilsTest, UploadTokenIsProtectedInsideItsJson)
{
    const Json token = Json::parse(R"({"SESSIONID":"s1","TOKEN":"upload-secret","EXPIRES":"3600"})");
    auto saved =
            SpUtils::saveProtectedJson(QLatin1String(SpUtils::kQiNiuToken), token, QStringLiteral("TOKEN"));
    saved.waitForFinished();
    EXPECT_FALSE(iniBytes().contains("upload-secret"));
    restart();
    auto read = SpUtils::readProtectedJson(QLatin1String(SpUtils::kQiNiuToken), QStringLiteral("TOKEN"));
    read.waitForFinished();
    ASSERT_TRUE(read.result());
    // The token has to be back inside the object. ordered_json compares members in order, so it
    // must also return to its old place.
    EXPECT_EQ(*read.result(), token);
}

TEST_F(SpUtilsTest, UnreadableStoredLoginIsNoUser)
{
    SpUtils::prefs().setValue(QLatin1String(SpUtils::kLoginUser), QStringLiteral("{not json"));
    EXPECT_FALSE(storedUser());
    // Valid JSON with a token of the wrong type counts as no user too.
    SpUtils::prefs().setValue(QLatin1String(SpUtils::kLoginUser), QStringLiteral(R"({"token":5})"));
    EXPECT_FALSE(storedUser());
}

} // namespace
} // namespace orv
