/*
 * Drives the sign-in page through its four forms (password, SMS code, registration, reset) against
 * a fake cloud service, checking input rules, requests, countdown, stored data and logs. The
 * fixture sets successful replies, which a test may replace before it acts. Each scenario then
 * runs in a fixed order: open a fresh page in a language, go to a form, fill its fields, tick the
 * agreement if needed, and click. Outcomes are read from the recorded requests, the toast, the
 * open layers and the shared login state. Replies, timers and events arrive through the event
 * loop, so most effects are waited for.
 */
#include "account/login_page.h"

#include "account/account_rules.h"
#include "account/code_countdown.h"
#include "account/privacy_page.h"
#include "account_fixture.h"
#include "base/time_utils.h"
#include "cloud/cloud_events.h"
#include "shell/check_bocks.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

namespace orv {
namespace {

using test::drainBus;
using test::waitFor;

// Encodes a secret as it would travel in a request, so that tests can search the log and the
// preferences for that form as well as for the plain text.
QString b64(const char* text)
{
    return AccountRules::encodeBase64(QString::fromUtf8(text));
}

class LoginPageTest : public test::AccountTest
{
protected:
    // The two sign-in replies carry different tokens, tok-ann and tok-sms, so a test can look for
    // each of them. The other requests succeed without data.
    void SetUp() override
    {
        AccountTest::SetUp();
        answer(QStringLiteral("appUser/loginByUser"),
               FakeReply::envelope(userJson("ann@example.com", "tok-ann")));
        answer(QStringLiteral("appUser/loginBySms"), FakeReply::envelope(userJson("13812345678", "tok-sms")));
        for (const char* path : {"appUser/register",
                                 "appUser/resetPassword",
                                 "appUser/sendVerifyCode",
                                 "/appUser/sendMailVerifyCode"})
            answer(QLatin1String(path), FakeReply::envelope(nullptr));
    }

    void TearDown() override
    {
        // The interval is set on the class, so the 5 ms of the countdown test would otherwise stay
        // in force for later tests.
        CodeCountdown::setTickIntervalMs(0);
        AccountTest::TearDown();
    }

    /// A fresh sign-in page in its dialog, in the language given.
    LoginPage* openLogin(const char* language = LangUtil::kEnglish)
    {
        // Accounts are e-mail addresses or mobile numbers by the language when the page is made.
        setLanguage(language);
        // Gives null if the widget opened is no LoginPage. The request record is cleared only
        // after opening, so tests count from their own first click.
        auto* page = qobject_cast<LoginPage*>(open(AccountPages::kLoginRoute));
        cloud.clearRequests();
        return page;
    }

    // Starts from a freshly opened page, which shows the password form; LoginByUser therefore
    // clicks nothing and does not lead back from another form. Verification needs a phone
    // language, because the SMS link is not shown for e-mail accounts.
    void goTo(LoginState state)
    {
        switch (state) {
        case LoginState::LoginByUser:
            return;
        case LoginState::Verification:
            clickOn(QStringLiteral("loginSmsLink"));
            return;
        case LoginState::Register:
            clickOn(QStringLiteral("loginRegister"));
            return;
        case LoginState::ResetPasswords:
            clickOn(QStringLiteral("loginForget"));
            return;
        }
    }

    // A null pointer leaves a field alone, which is needed for fields the current form does not
    // have, while "" is passed on as an empty entry. Typing replaces what the field held before.
    void fill(const char* account, const char* code, const char* password)
    {
        if (account != nullptr)
            typeInto(QStringLiteral("loginAccount"), QString::fromUtf8(account));
        if (code != nullptr)
            typeInto(QStringLiteral("loginCode"), QString::fromUtf8(code));
        if (password != nullptr)
            typeInto(QStringLiteral("loginPassword"), QString::fromUtf8(password));
    }

    // Gives "<hidden>" if the field is not found, so a missing field cannot pass for an empty one.
    [[nodiscard]] QString fieldText(const char* name) const
    {
        auto* field = find<QLineEdit>(QLatin1String(name));
        return field != nullptr ? field->text() : QStringLiteral("<hidden>");
    }
};

TEST_F(LoginPageTest, EachFormChecksItsInputsOrSendsItsRequest)
{
    // The parameters expected in the request. Null means that the key must not be sent at all; any
    // other value, "" included, is compared with the value sent.
    struct Params
    {
        const char* username;
        const char* password;
        const char* verifyCode;
    };

    struct Case
    {
        const char* name;
        const char* language;
        LoginState form;
        const char* account;
        const char* code;
        const char* password;
        bool agree;
        // Either toastKey or path is set. A toastKey means the form must refuse the input; a path
        // means the request must go out with params.
        const char* toastKey;
        const char* path;
        Params params;
    };

    const Case cases[] = {
            {"5 characters are too short",
             "en",
             LoginState::LoginByUser,
             "ann@example.com",
             nullptr,
             "abc12",
             false,
             "userPasswordLengthError",
             nullptr,
             {}},
            {"6 characters go out in Base64, the account unchecked",
             "en",
             LoginState::LoginByUser,
             "",
             nullptr,
             "abc123",
             false,
             nullptr,
             "appUser/loginByUser",
             {"", "YWJjMTIz", nullptr}},
            {"18 characters go out",
             "en",
             LoginState::LoginByUser,
             " ann@example.com ",
             nullptr,
             "abcdefghij12345678",
             false,
             nullptr,
             "appUser/loginByUser",
             {"YW5uQGV4YW1wbGUuY29t", "YWJjZGVmZ2hpajEyMzQ1Njc4", nullptr}},
            {"19 characters are too long",
             "en",
             LoginState::LoginByUser,
             "ann@example.com",
             nullptr,
             "abcdefghij123456789",
             false,
             "userPasswordLengthError",
             nullptr,
             {}},
            {"spaces cannot be typed into a password",
             "en",
             LoginState::LoginByUser,
             "x",
             nullptr,
             "abc 123",
             false,
             nullptr,
             "appUser/loginByUser",
             {"eA==", "YWJjMTIz", nullptr}},
            {"SMS: second digit 2 is no mobile number",
             "zh_CN",
             LoginState::Verification,
             "12812345678",
             "123456",
             nullptr,
             false,
             "toastFeedbackPhone",
             nullptr,
             {}},
            {"SMS: 5 digits of code",
             "zh_CN",
             LoginState::Verification,
             "13812345678",
             "12345",
             nullptr,
             false,
             "userPasswordLengthError",
             nullptr,
             {}},
            {"SMS: the number goes out in plain text",
             "zh_CN",
             LoginState::Verification,
             "13812345678",
             "123456",
             nullptr,
             false,
             nullptr,
             "appUser/loginBySms",
             {"13812345678", nullptr, "123456"}},
            {"register: no dot after the at sign",
             "en",
             LoginState::Register,
             "ann@example",
             "1234",
             "abc123",
             true,
             "toastFeedbackEmail",
             nullptr,
             {}},
            {"register without the agreement",
             "en",
             LoginState::Register,
             "ann@example.com",
             "1234",
             "abc123",
             false,
             "toastCheckUser",
             nullptr,
             {}},
            {"register sends an empty password and a short code",
             "en",
             LoginState::Register,
             "ann@example.com",
             "12",
             "",
             true,
             nullptr,
             "appUser/register",
             {"YW5uQGV4YW1wbGUuY29t", "", "12"}},
            {"register in phone mode takes 12 digits, the rule refuses them",
             "zh_CN",
             LoginState::Register,
             "138123456789",
             "123456",
             "abc123",
             true,
             "toastFeedbackPhone",
             nullptr,
             {}},
            {"reset asks no agreement",
             "en",
             LoginState::ResetPasswords,
             "ann@example.com",
             "654321",
             "newpw1",
             false,
             nullptr,
             "appUser/resetPassword",
             {"YW5uQGV4YW1wbGUuY29t", "bmV3cHcx", "654321"}},
            {"reset in phone mode",
             "zh_CN",
             LoginState::ResetPasswords,
             "13812345678",
             "654321",
             "newpw1",
             false,
             nullptr,
             "appUser/resetPassword",
             {"MTM4MTIzNDU2Nzg=", "bmV3cHcx", "654321"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginPage* page = openLogin(c.language);
        ASSERT_NE(page, nullptr);
        goTo(c.form);
        // Confirms that the form was reached, since the same object names, such as loginSubmit,
        // serve several forms and a click on the wrong one would send another request.
        ASSERT_EQ(page->loginState(), c.form);
        // The password form has no code field and the SMS form no password field, so null is
        // passed for these whatever the table says.
        fill(c.account,
             c.form == LoginState::LoginByUser ? nullptr : c.code,
             c.form == LoginState::Verification ? nullptr : c.password);
        // Clicks the box once on a fresh page, where it starts unticked; the cases set agree only
        // for registration, the form that has it.
        if (c.agree)
            clickOn(QStringLiteral("loginAgree"));
        clickOn(QStringLiteral("loginSubmit"));
        if (c.toastKey != nullptr) {
            expectRefused(c.toastKey);
            continue;
        }
        // A failed ASSERT leaves the whole test, not just this case, because first() needs at
        // least one recorded request.
        ASSERT_TRUE(waitForRequests(1));
        const FakeRequest request = cloud.requests().first();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, QStringLiteral("/label/") + QLatin1String(c.path));
        const std::pair<const char*, const char*> expected[] = {{"username", c.params.username},
                                                                {"password", c.params.password},
                                                                {"verifyCode", c.params.verifyCode}};
        for (const auto& [key, value] : expected) {
            SCOPED_TRACE(key);
            // A missing key is checked through the list of keys, so that a parameter sent empty is
            // not mistaken for one left out.
            if (value == nullptr)
                EXPECT_FALSE(request.paramKeys().contains(QLatin1String(key)));
            else
                EXPECT_EQ(request.param(QLatin1String(key)), QLatin1String(value));
        }
    }
}

TEST_F(LoginPageTest, GetCodeAsksBySmsOrByMailWithTheFormsType)
{
    struct Case
    {
        const char* name;
        const char* language;
        LoginState form;
        const char* account;
        const char* toastKey;
        const char* path;
        const char* type;
    };

    // The type tells the service what the code is for: "0" for SMS sign-in, "1" for registration
    // and "2" for a reset, with the same numbers for SMS and mail. The last two cases are refused
    // on the page: 1381234567 has only ten digits, and "ann" has no at sign.
    const Case cases[] = {
            {"SMS sign-in",
             "zh_CN",
             LoginState::Verification,
             "13812345678",
             nullptr,
             "/label/appUser/sendVerifyCode",
             "0"},
            {"phone registration",
             "zh_CN",
             LoginState::Register,
             "13812345678",
             nullptr,
             "/label/appUser/sendVerifyCode",
             "1"},
            {"phone reset",
             "zh_CN",
             LoginState::ResetPasswords,
             "13812345678",
             nullptr,
             "/label/appUser/sendVerifyCode",
             "2"},
            // The mail path is published with a leading slash.
            {"e-mail registration",
             "en",
             LoginState::Register,
             " ann@example.com",
             nullptr,
             "/label//appUser/sendMailVerifyCode",
             "1"},
            {"e-mail reset",
             "en",
             LoginState::ResetPasswords,
             "ann@example.com",
             nullptr,
             "/label//appUser/sendMailVerifyCode",
             "2"},
            {"SMS form checks the number",
             "zh_CN",
             LoginState::Verification,
             "1381234567",
             "toastFeedbackPhone",
             nullptr,
             nullptr},
            {"registration checks the address",
             "en",
             LoginState::Register,
             "ann",
             "toastFeedbackEmail",
             nullptr,
             nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openLogin(c.language), nullptr);
        goTo(c.form);
        fill(c.account, nullptr, nullptr);
        clickOn(QStringLiteral("loginGetCode"));
        if (c.toastKey != nullptr) {
            expectRefused(c.toastKey);
            continue;
        }
        ASSERT_TRUE(waitForRequests(1));
        const FakeRequest request = cloud.requests().first();
        EXPECT_EQ(request.path, QLatin1String(c.path));
        EXPECT_EQ(request.param(QStringLiteral("username")), QString::fromUtf8(c.account).trimmed());
        EXPECT_EQ(request.param(QStringLiteral("type")), QLatin1String(c.type));
        auto* button = find<QPushButton>(QStringLiteral("loginGetCode"));
        ASSERT_TRUE(waitFor([button] { return !button->isEnabled(); }));
    }
}

TEST_F(LoginPageTest, AFailedCodeRequestShowsTheServicesMessageOrTheMailFailure)
{
    // These replace the successes from SetUp. SMS and mail get different codes because the page
    // reports them differently: the first with the service's message behind "error:", the second
    // with a fixed text.
    answer(QStringLiteral("appUser/sendVerifyCode"), FakeReply::envelope(nullptr, 1001));
    answer(QStringLiteral("/appUser/sendMailVerifyCode"), FakeReply::envelope(nullptr, 1002));
    openLogin(LangUtil::kChinese);
    goTo(LoginState::Register);
    fill("13812345678", nullptr, nullptr);
    clickOn(QStringLiteral("loginGetCode"));
    // The reply is built without a message chosen here, so only the prefix is compared.
    ASSERT_TRUE(waitFor([this] { return toastText().startsWith(QStringLiteral("error:")); }));
    auto* button = find<QPushButton>(QStringLiteral("loginGetCode"));
    EXPECT_TRUE(waitFor([button] { return button->isEnabled(); })) << "no countdown after a refusal";

    openLogin(LangUtil::kEnglish);
    goTo(LoginState::Register);
    fill("ann@example.com", nullptr, nullptr);
    clickOn(QStringLiteral("loginGetCode"));
    // The toast from the SMS half may still be there, so the wait is for the exact mail text and
    // not for just any toast.
    ASSERT_TRUE(waitFor([this] { return toastText() == orv::tr("userCodeSendFail"); }));
}

TEST_F(LoginPageTest, TheCountdownRunsSixtySecondsOnThePagesClockAndStopsWithThePage)
{
    // Time now moves only by advanceMillis. It has to be in place before the code is requested, as
    // the countdown measures against this clock.
    TimeUtils::ScopedClock clock(1'700'000'000'000'000);
    // The page looks at the clock every 5 ms of real time, so the 60 simulated seconds pass
    // quickly. The number shown still changes only when the clock is moved.
    CodeCountdown::setTickIntervalMs(5);
    LoginPage* page = openLogin(LangUtil::kChinese);
    goTo(LoginState::Verification);
    fill("13812345678", nullptr, nullptr);
    auto* button = find<QPushButton>(QStringLiteral("loginGetCode"));
    EXPECT_EQ(button->text(), orv::tr("userGetCode"));
    clickOn(QStringLiteral("loginGetCode"));
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(waitFor([button] { return button->text() == QStringLiteral("60s"); }));
    EXPECT_FALSE(button->isEnabled());

    QStringList shown;
    // Each round moves the clock by one second and notes the new text: round 1 gives 59s, round 59
    // gives 1s, and round 60 gives the text for asking again. Waiting for a change in each round
    // keeps a number from being skipped or noted twice.
    for (int second = 1; second <= 60; ++second) {
        const QString before = button->text();
        if (second == 30) {
            // Switching forms keeps the countdown: it belongs to the page.
            clickOn(QStringLiteral("loginRegister"));
            // The register form may have a button of its own, so it is looked up again. The text
            // taken before the switch is 31s, and the next one must be 30s; a countdown that had
            // started over would break the sequence.
            button = find<QPushButton>(QStringLiteral("loginGetCode"));
        }
        clock.advanceMillis(1000);
        ASSERT_TRUE(waitFor([button, before] { return button->text() != before; })) << second;
        shown << button->text();
        // In round 60 the button is active again, and a press would send a second request and
        // spoil the count below.
        if (second < 60) {
            // A press while counting asks for nothing.
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    QStringList expected;
    for (int left = 59; left >= 1; --left)
        expected << QString::number(left) + QLatin1Char('s');
    // The last text differs from the one shown before the first request, which was userGetCode.
    expected << orv::tr("userGetCodeAgain");
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(cloud.requests().size(), 1);

    // The next confirmed request counts 60 seconds again; closing the page ends the count.
    fill("13812345678", nullptr, nullptr);
    clickOn(QStringLiteral("loginGetCode"));
    // The record has not been cleared since the page was opened, so the second request makes the
    // total two.
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_TRUE(waitFor([button] { return button->text() == QStringLiteral("60s"); }));
    // A QPointer turns null when its object is destroyed, so it can be asked after the page is
    // gone, when the plain page pointer must no longer be used.
    QPointer<CodeCountdown> countdown = page->findChild<CodeCountdown*>();
    ASSERT_TRUE(countdown);
    layers().last()->close();
    // Closing may delete the page later through the event loop, so the end of the countdown is
    // waited for.
    ASSERT_TRUE(waitFor([&countdown] { return countdown.isNull(); }));
}

TEST_F(LoginPageTest, SignInMakesTheUserCurrentAndKeepsTheTokenInTheKeyring)
{
    int succeeded = 0;
    // Declared after the counter its handler refers to, so it is destroyed before the counter.
    const Subscription heard = EventBusExt::getDefault().on<LoginSucceedEvent>(
            [&succeeded](const LoginSucceedEvent&) { ++succeeded; });
    openLogin();
    fill("ann@example.com", nullptr, "secret42");
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); })) << "the page closes its dialog";
    // The page can close before the event has been delivered, so the bus is emptied before the
    // count is read. Exactly one event must have arrived.
    drainBus();
    EXPECT_EQ(succeeded, 1);
    // The user must be known in two places, the login manager and the application state, and both
    // must name the same account.
    ASSERT_TRUE(LoginManager::instance().userInfo());
    EXPECT_EQ(LoginManager::instance().userInfo()->username, QStringLiteral("ann@example.com"));
    ASSERT_TRUE(Application::state().user);
    EXPECT_EQ(Application::state().user->username, QStringLiteral("ann@example.com"));
    EXPECT_EQ(LoginManager::instance().roleId(), QLatin1String(kOrdinaryRoleId));
    // The token lives in the keyring; neither it nor the password reach the preferences file.
    EXPECT_TRUE(waitFor([this] { return keyring.values().contains(QStringLiteral("tok-ann")); }));
    // QSettings may hold changes in memory. Without this the file could lack them, and the
    // searches for secrets below would prove nothing.
    SpUtils::prefs().sync();
    QFile prefs(SpUtils::prefs().fileName());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray stored = prefs.readAll();
    // Finding the account name shows that the sign-in did reach the file, which gives the three
    // negative checks after it their meaning.
    EXPECT_TRUE(stored.contains("ann@example.com"));
    EXPECT_FALSE(stored.contains("tok-ann"));
    EXPECT_FALSE(stored.contains("secret42"));
    EXPECT_FALSE(stored.contains(b64("secret42").toLatin1()));
}

TEST_F(LoginPageTest, PasswordsAndCodesReachNoLogAndNoToast)
{
    // A refused registration produces a toast while the form still holds a code and a password, so
    // the toast can be searched for them.
    answer(QStringLiteral("appUser/register"), FakeReply::envelope(nullptr, 1003));
    openLogin();
    fill("ann@example.com", nullptr, "hunter42");
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); }));

    // Three flows are run one after another with different secrets, so a leak can be traced to its
    // form: hunter42 to the password form, 987654 to the SMS form, and 246810 and swordfish9 to
    // registration.
    openLogin(LangUtil::kChinese);
    goTo(LoginState::Verification);
    fill("13812345678", "987654", nullptr);
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); }));

    openLogin();
    goTo(LoginState::Register);
    fill("ann@example.com", "246810", "swordfish9");
    clickOn(QStringLiteral("loginAgree"));
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return !toastText().isEmpty(); }));

    // With an empty log the searches below would succeed without having looked at anything.
    EXPECT_FALSE(logLines.isEmpty());
    for (const char* secret : {"hunter42", "987654", "246810", "swordfish9"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(logged(QLatin1String(secret)));
        // Passwords leave the page in Base64, so a logged request would show this form and not the
        // plain text.
        EXPECT_FALSE(logged(b64(secret)));
        EXPECT_FALSE(toastText().contains(QLatin1String(secret)));
    }
    // The tokens come from the replies and not from the user's typing, so this covers the logging
    // of what the service sends back.
    EXPECT_FALSE(logged(QStringLiteral("tok-ann")));
    EXPECT_FALSE(logged(QStringLiteral("tok-sms")));
}

TEST_F(LoginPageTest, RegistrationAndResetReturnToThePasswordFormWithTheFieldsKept)
{
    struct Case
    {
        LoginState form;
        const char* toastKey;
    };

    // The two forms end alike and differ in their toast and in the agreement, which only
    // registration asks for. Because the toasts differ, the second round cannot be satisfied by
    // the one left from the first.
    for (const Case& c : {Case{LoginState::Register, "titleUserRegisterSucceed"},
                          Case{LoginState::ResetPasswords, "titleUserResetPasswordsSucceed"}}) {
        SCOPED_TRACE(c.toastKey);
        LoginPage* page = openLogin();
        goTo(c.form);
        fill("ann@example.com", "123456", "newpass1");
        if (c.form == LoginState::Register)
            clickOn(QStringLiteral("loginAgree"));
        clickOn(QStringLiteral("loginSubmit"));
        ASSERT_TRUE(waitFor([this, &c] { return toastText() == orv::tr(c.toastKey); }));
        EXPECT_EQ(page->loginState(), LoginState::LoginByUser);
        // The account and the new password stay filled in, ready for signing in, while the code
        // field is gone with the form that used it.
        EXPECT_EQ(fieldText("loginAccount"), QStringLiteral("ann@example.com"));
        EXPECT_EQ(fieldText("loginPassword"), QStringLiteral("newpass1"));
        EXPECT_EQ(find(QStringLiteral("loginCode")), nullptr);
    }
}

TEST_F(LoginPageTest, AServiceRefusalShowsItsMessageAndKeepsTheForm)
{
    // The map takes the full path with /label/, and the reply gets its own message, so the toast
    // can be compared word for word: "error:" followed by "wrong password".
    replies[QStringLiteral("/label/appUser/loginByUser")] =
            FakeReply::json(Json{{"code", 1004}, {"message", "wrong password"}, {"data", nullptr}});
    LoginPage* page = openLogin();
    fill("ann@example.com", nullptr, "abc123");
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("error:wrong password"); }));
    // One layer means that the sign-in dialog is still open; a success would have closed it.
    EXPECT_EQ(layers().size(), 1);
    EXPECT_EQ(page->loginState(), LoginState::LoginByUser);
    EXPECT_EQ(fieldText("loginPassword"), QStringLiteral("abc123"));
    EXPECT_FALSE(LoginManager::instance().userInfo());
    auto* submit = find<QPushButton>(QStringLiteral("loginSubmit"));
    // The button was inactive during the request and must come back, so that the user can try
    // again with the password still in its field.
    EXPECT_TRUE(waitFor([submit] { return submit->isEnabled(); }));
}

// With no cloud service configured, signing in says the program works offline instead of blaming the network.
TEST_F(LoginPageTest, WithoutACloudServiceSignInSaysTheProgramWorksOffline)
{
    // Works on a copy of the current settings and changes only the address, so the remaining
    // settings stay as the fixture left them.
    HttpSettings none = HttpManager::getInstance().settings();
    none.baseUrl = QUrl();
    HttpManager::getInstance().setSettings(none);
    openLogin();
    fill("ann@example.com", nullptr, "abc123");
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] {
        return toastText() == QStringLiteral("No cloud service is configured: the program works offline");
    })) << toastText().toStdString();
    // The refusal must come from the program itself, without a request being tried first.
    EXPECT_TRUE(cloud.requests().isEmpty());
}

TEST_F(LoginPageTest, ReadingAnAgreementIsNoConsent)
{
    LoginPage* page = openLogin();
    goTo(LoginState::Register);
    // Filled in completely at the start, so that the missing agreement is the only thing that can
    // hold the registration back later.
    fill("ann@example.com", "123456", "abc123");

    struct Case
    {
        const char* link;
        bool isPrivacy;
        const char* resource;
    };

    for (const Case& c : {Case{"loginUserAgreement", false, ":/account/protocol_en.txt"},
                          Case{"loginPrivacy", true, ":/account/privacy_en.txt"}}) {
        SCOPED_TRACE(c.link);
        clickOn(QLatin1String(c.link));
        // The agreement opens as a second layer above the sign-in dialog, and closing it must
        // bring the number back to one.
        ASSERT_TRUE(waitFor([this] { return layers().size() == 2; }));
        auto* text = find<QPlainTextEdit>(QStringLiteral("privacyText"));
        ASSERT_NE(text, nullptr);
        QFile expected(QLatin1String(c.resource));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        // The page must show the whole resource unchanged, so the expected text is read from the
        // same resource and not copied into the test.
        const QString wanted = QString::fromUtf8(expected.readAll());
        ASSERT_TRUE(waitFor([text, &wanted] { return text->toPlainText() == wanted; }));
        EXPECT_EQ(layers().last()->findChild<PrivacyPage*>()->isPrivacy(), c.isPrivacy);
        layers().last()->close();
        ASSERT_TRUE(waitFor([this] { return layers().size() == 1; }));
        // Both the page's own answer and the visible box are checked, so the two cannot drift
        // apart unnoticed.
        EXPECT_FALSE(page->agreed());
        EXPECT_FALSE(find<CheckBocks>(QStringLiteral("loginAgree"))->isChecked());
    }
    // First without the tick, which must give the toast, then with it. The fields are not typed
    // again, so the tick alone makes the difference.
    clickOn(QStringLiteral("loginSubmit"));
    EXPECT_EQ(toastText(), orv::tr("toastCheckUser"));
    clickOn(QStringLiteral("loginAgree"));
    EXPECT_TRUE(page->agreed());
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitForRequests(1));
    // Being the first in the record, the registration also shows that reading the two texts sent
    // nothing to the service.
    EXPECT_EQ(cloud.requests().first().path, QStringLiteral("/label/appUser/register"));
}

TEST_F(LoginPageTest, ButtonsStayInactiveWhileTheirRequestRuns)
{
    // The service takes its time; the client gives up after a short wait.
    HttpSettings settings = HttpManager::getInstance().settings();
    // The silent replies below never arrive, so every case runs until this limit of 1500 ms; it is
    // set before a page is opened and applies to all three cases.
    settings.connectTimeoutMs = 1500;
    settings.receiveTimeoutMs = 1500;
    HttpManager::getInstance().setSettings(settings);
    FakeReply silent;
    silent.mode = FakeReply::Mode::Silent;
    answer(QStringLiteral("appUser/loginByUser"), silent);
    answer(QStringLiteral("/appUser/sendMailVerifyCode"), silent);
    answer(QStringLiteral("appUser/register"), silent);

    struct Case
    {
        const char* name;
        LoginState form;
        const char* button;
        const char* path;
    };

    const Case cases[] = {
            {"sign-in", LoginState::LoginByUser, "loginSubmit", "/label/appUser/loginByUser"},
            {"send code", LoginState::Register, "loginGetCode", "/label//appUser/sendMailVerifyCode"},
            {"register", LoginState::Register, "loginSubmit", "/label/appUser/register"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLogin();
        goTo(c.form);
        // The password form has no code field, so null is passed there. The send-code case uses
        // the register form and is filled in and ticked just like the register case.
        fill("ann@example.com", c.form == LoginState::Register ? "123456" : nullptr, "abc123");
        if (c.form == LoginState::Register)
            clickOn(QStringLiteral("loginAgree"));
        auto* button = find<QPushButton>(QLatin1String(c.button));
        // A double click and another click follow at once. If the first press did not make the
        // button inactive, the others would send further requests.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(button->isEnabled());
        ASSERT_TRUE(waitForRequests(1));
        // Re-usable once the request has ended (here by the time-out), never sent twice.
        ASSERT_TRUE(waitFor([button] { return button->isEnabled(); }, 10000));
        // The user must be told that the request failed, whichever button started it.
        EXPECT_FALSE(toastText().isEmpty());
        // Read only after the request has ended, so a press that was queued and sent later would
        // be counted too.
        EXPECT_EQ(cloud.requests().size(), 1);
        EXPECT_EQ(cloud.requests().first().path, QLatin1String(c.path));
    }
}

TEST_F(LoginPageTest, FormsSwitchByTheirLinks)
{
    // The clicks are made in order on a fresh page, and then the state, the widgets that must be
    // there and those that must not are compared. An empty list of clicks checks the page as it
    // opens.
    struct Case
    {
        const char* name;
        const char* language;
        QStringList clicks;
        LoginState state;
        QStringList shown;
        QStringList hidden;
    };

    // The way back depends on the way in: registration opened from the SMS form returns to the SMS
    // form, and reset, opened from the password form, returns there. The sign-in links are hidden
    // while registering, and the back link is hidden in both sign-in forms.
    const Case cases[] = {
            {"e-mail accounts have no SMS form",
             "en",
             {},
             LoginState::LoginByUser,
             {"loginAccount", "loginPassword", "loginForget", "loginRegister"},
             {"loginSmsLink", "loginBack", "loginCode"}},
            {"SMS form",
             "zh_CN",
             {"loginSmsLink"},
             LoginState::Verification,
             {"loginAccount", "loginCode", "loginGetCode", "loginPasswordLink", "loginRegister"},
             {"loginPassword", "loginForget", "loginBack"}},
            {"SMS form back to the password",
             "zh_CN",
             {"loginSmsLink", "loginPasswordLink"},
             LoginState::LoginByUser,
             {"loginSmsLink", "loginPassword"},
             {"loginCode"}},
            {"register from SMS returns to SMS",
             "zh_CN",
             {"loginSmsLink", "loginRegister", "loginBack"},
             LoginState::Verification,
             {"loginCode"},
             {"loginPassword"}},
            {"register from the password form",
             "en",
             {"loginRegister"},
             LoginState::Register,
             {"loginBack", "loginCode", "loginPassword", "loginAgree"},
             {"loginForget", "loginRegister"}},
            {"reset back goes to the password form",
             "en",
             {"loginForget", "loginBack"},
             LoginState::LoginByUser,
             {"loginPassword"},
             {"loginBack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginPage* page = openLogin(c.language);
        for (const QString& name : c.clicks)
            clickOn(name);
        EXPECT_EQ(page->loginState(), c.state);
        for (const QString& name : c.shown)
            EXPECT_NE(find(name), nullptr) << name.toStdString();
        // A widget belonging to another form must not be found at all, which is also how tests
        // here recognise a hidden field.
        for (const QString& name : c.hidden)
            EXPECT_EQ(find(name), nullptr) << name.toStdString();
    }
    // The two links between the sign-in forms are fixed Chinese texts.
    openLogin(LangUtil::kChinese);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("loginSmsLink"))->text(), QStringLiteral("短信验证登录"));
    clickOn(QStringLiteral("loginSmsLink"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("loginPasswordLink"))->text(), QStringLiteral("密码登录"));
}

// The sign-in forms cut the number while it is typed, but registration does not; that is how a
// number of 12 digits can reach the check there and be refused with a toast.
TEST_F(LoginPageTest, APhoneAccountTakesElevenDigitsInTheSignInForms)
{
    openLogin(LangUtil::kChinese);
    fill("13812345678999", nullptr, nullptr);
    // Of the 14 digits typed, the first 11 are kept and 999 is dropped.
    EXPECT_EQ(fieldText("loginAccount"), QStringLiteral("13812345678"));
    // The letter is left out and the digits around it are joined, so 13a8 becomes 138.
    typeInto(QStringLiteral("loginAccount"), QStringLiteral("13a8"));
    EXPECT_EQ(fieldText("loginAccount"), QStringLiteral("138"));
    goTo(LoginState::Register);
    fill("1381234567899", nullptr, nullptr);
    // All 13 digits stay, so the limit of 11 must not be carried over when the form is switched.
    EXPECT_EQ(fieldText("loginAccount"), QStringLiteral("1381234567899"));
}

} // namespace
} // namespace orv
