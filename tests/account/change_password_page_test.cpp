/*
 * Drives the password-change page of a signed-in user against a fake cloud service and checks what
 * it sends, refuses and keeps. The fixture prepares successful replies and a signed-in user; a
 * test then opens the page in a language, types into fields found by object name, clicks, and
 * reads the recorded requests, the toast and the open layers. The language must be set first,
 * since it decides whether the account is a phone number or an e-mail address. Replies arrive
 * through the event loop, so their effects are waited for.
 */
#include "account/change_password_page.h"

#include "account/account_rules.h"
#include "account_fixture.h"

#include <QPushButton>

namespace orv {
namespace {

using test::waitFor;

class ChangePasswordPageTest : public test::AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // The mail path keeps its leading slash, so its request is recorded as
        // /label//appUser/sendMailVerifyCode, with two slashes.
        for (const char* path :
             {"appUser/resetPassword", "appUser/sendVerifyCode", "/appUser/sendMailVerifyCode"})
            answer(QLatin1String(path), FakeReply::envelope(nullptr));
        signIn("someone@example.com");
    }

    // Sets the language before the page is made and empties the request record after it is shown,
    // so that the first request a test sees comes from its own click. Gives null if the widget
    // shown is no ChangePasswordPage.
    ChangePasswordPage* openPage(const char* language)
    {
        setLanguage(language);
        auto* page = qobject_cast<ChangePasswordPage*>(showFresh(new ChangePasswordPage));
        cloud.clearRequests();
        return page;
    }

    void fill(const char* account, const char* code, const char* password)
    {
        typeInto(QStringLiteral("changePasswordAccount"), QString::fromUtf8(account));
        typeInto(QStringLiteral("changePasswordCode"), QString::fromUtf8(code));
        typeInto(QStringLiteral("changePasswordPassword"), QString::fromUtf8(password));
    }
};

TEST_F(ChangePasswordPageTest, TheCodeIsAlwaysForAPasswordReset)
{
    struct Case
    {
        const char* language;
        const char* account;
        const char* path;
    };

    const Case cases[] = {
            {"zh_CN", "13812345678", "/label/appUser/sendVerifyCode"},
            {"en", "ann@example.com", "/label//appUser/sendMailVerifyCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        openPage(c.language);
        typeInto(QStringLiteral("changePasswordAccount"), QLatin1String(c.account));
        clickOn(QStringLiteral("changePasswordGetCode"));
        ASSERT_TRUE(waitForRequests(1));
        EXPECT_EQ(cloud.requests().first().path, QLatin1String(c.path));
        EXPECT_EQ(cloud.requests().first().param(QStringLiteral("type")), QStringLiteral("2"));
        EXPECT_EQ(cloud.requests().first().param(QStringLiteral("username")), QLatin1String(c.account));
        auto* button = find<QPushButton>(QStringLiteral("changePasswordGetCode"));
        // The request is recorded before its reply has reached the page, so the first text of the
        // countdown has to be waited for.
        EXPECT_TRUE(waitFor([button] { return button->text() == QStringLiteral("60s"); }));
    }
}

TEST_F(ChangePasswordPageTest, ChecksTheAccountAndAnEmptyPasswordOnly)
{
    struct Case
    {
        const char* name;
        const char* language;
        const char* account;
        const char* code;
        const char* password;
        const char* toastKey;
    };

    // A null toastKey marks the case that must reach the service: there the code 123 and the
    // password "a" pass unchecked. The address ann@example is refused because no dot follows the
    // at sign.
    const Case cases[] = {
            {"bad address", "en", "ann@example", "123456", "abc123", "toastFeedbackEmail"},
            {"phone mode takes 12 digits, the rule refuses them",
             "zh_CN",
             "138123456789",
             "123456",
             "abc123",
             "toastFeedbackPhone"},
            {"empty password", "en", "ann@example.com", "123456", "", "userLoginPasswordHint"},
            {"one character and three digits go to the service",
             "en",
             "ann@example.com",
             "123",
             "a",
             nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPage(c.language);
        fill(c.account, c.code, c.password);
        clickOn(QStringLiteral("changePasswordSubmit"));
        if (c.toastKey != nullptr) {
            expectRefused(c.toastKey);
            continue;
        }
        ASSERT_TRUE(waitForRequests(1));
        const FakeRequest request = cloud.requests().first();
        EXPECT_EQ(request.path, QStringLiteral("/label/appUser/resetPassword"));
        // Account and password travel in Base64, the code in plain text: the password "a" goes out
        // as YQ==, the code 123 as 123.
        EXPECT_EQ(request.param(QStringLiteral("username")),
                  AccountRules::encodeBase64(QLatin1String(c.account)));
        EXPECT_EQ(request.param(QStringLiteral("password")),
                  AccountRules::encodeBase64(QLatin1String(c.password)));
        EXPECT_EQ(request.param(QStringLiteral("verifyCode")), QLatin1String(c.code));
    }
}

TEST_F(ChangePasswordPageTest, SuccessClosesThePageAndKeepsTheUserSignedIn)
{
    openPage(LangUtil::kEnglish);
    fill("ann@example.com", "123456", "newpass1");
    // Looked up before the click because a success closes the page, and read straight after it,
    // before the reply is handled.
    auto* submit = find<QPushButton>(QStringLiteral("changePasswordSubmit"));
    clickOn(QStringLiteral("changePasswordSubmit"));
    EXPECT_FALSE(submit->isEnabled()) << "inactive while the change runs";
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); }));
    EXPECT_EQ(toastText(), orv::tr("passwordResetSuccessToast"));
    EXPECT_EQ(cloud.requests().size(), 1);
    ASSERT_TRUE(LoginManager::instance().userInfo());
    EXPECT_EQ(LoginManager::instance().userInfo()->username, QStringLiteral("someone@example.com"));
    EXPECT_FALSE(logged(QStringLiteral("newpass1")));
}

TEST_F(ChangePasswordPageTest, ARefusalKeepsThePageAndItsFields)
{
    // Set directly in the map, whose key is the full path with /label/, to give the refusal a
    // message of its own that the toast can be compared with.
    replies[QStringLiteral("/label/appUser/resetPassword")] =
            FakeReply::json(Json{{"code", 2001}, {"message", "code expired"}, {"data", nullptr}});
    openPage(LangUtil::kEnglish);
    fill("ann@example.com", "123456", "newpass1");
    clickOn(QStringLiteral("changePasswordSubmit"));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("error:code expired"); }));
    EXPECT_EQ(layers().size(), 1);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("changePasswordPassword"))->text(), QStringLiteral("newpass1"));
    auto* submit = find<QPushButton>(QStringLiteral("changePasswordSubmit"));
    EXPECT_TRUE(waitFor([submit] { return submit->isEnabled(); }));
}

} // namespace
} // namespace orv
