/*
 * Runs four account forms in one widget: password sign-in, SMS sign-in, registration and password
 * reset. m_state names the current form; setLoginState() changes it and refresh() shows or hides
 * the shared fields to match. submit() checks the input for that form and starts its request,
 * whose answer goes to login(), succeeded() or an error toast. A sign-in closes the dialog,
 * whereas registration and reset return to the password form.
 */
#include "account/login_page.h"

#include "account/account_rules.h"
#include "account/account_widgets.h"
#include "account/privacy_page.h"
#include "base/event_bus.h"
#include "cloud/cloud_events.h"
#include "cloud/login_manager.h"
#include "cloud/user_request.h"
#include "shell/check_bocks.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

constexpr int kFieldWidth = 420;

QPushButton* link(const QString& name)
{
    return AccountWidgets::linkButton(name);
}

} // namespace

LoginPage::LoginPage(QWidget* parent)
    : AccountForm(QStringLiteral("login"), parent)
    , m_back(new QToolButton)
    , m_smsLink(link(QStringLiteral("loginSmsLink")))
    , m_passwordLink(link(QStringLiteral("loginPasswordLink")))
    , m_codeRow(codeRow())
    , m_agreementRow(new QWidget)
    , m_agree(new CheckBocks(false))
    , m_readAndAgreed(new QLabel)
    , m_userAgreement(link(QStringLiteral("loginUserAgreement")))
    , m_and(new QLabel)
    , m_privacy(link(QStringLiteral("loginPrivacy")))
    , m_submit(AccountWidgets::mainButton(QStringLiteral("loginSubmit")))
    , m_forget(link(QStringLiteral("loginForget")))
    , m_register(link(QStringLiteral("loginRegister")))
{
    setObjectName(QStringLiteral("loginPage"));
    auto* topBar = new QWidget;
    topBar->setFixedHeight(50);
    auto* topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(10, 0, 10, 0);
    m_back->setObjectName(QStringLiteral("loginBack"));
    m_back->setAutoRaise(true);
    m_back->setIcon(AccountWidgets::icon(QStringLiteral("ic_back")));
    m_back->setFixedSize(50, 50);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Registration can be entered from either sign-in form, so it goes back to the one
        // remembered in m_backState. The reset form is reached only from the password form and
        // returns there.
        setLoginState(m_state == LoginState::Register ? m_backState : LoginState::LoginByUser);
    });
    topRow->addWidget(m_back);
    topRow->addStretch(1);

    auto* form = new QWidget;
    form->setFixedWidth(kFieldWidth);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(14);
    auto* product = new QLabel;
    product->setAlignment(Qt::AlignCenter);
    product->setPixmap(AccountWidgets::pixmap(QStringLiteral("ic_launcher_about"), QSize(120, 40)));
    fields->addWidget(product);
    fields->addSpacing(10);
    fields->addWidget(m_account);

    // The code row and the password field both stay in the layout for good; refresh() picks which
    // of them the current form shows.
    fields->addWidget(m_codeRow);
    fields->addWidget(m_password);

    // A fixed text: sign in with an SMS code (phone accounts only).
    m_smsLink->setText(QStringLiteral("短信验证登录"));
    connect(m_smsLink, &QPushButton::clicked, this, [this] { setLoginState(LoginState::Verification); });
    connect(m_passwordLink, &QPushButton::clicked, this, [this] { setLoginState(LoginState::LoginByUser); });
    auto* switchRow = new QHBoxLayout;
    switchRow->addStretch(1);
    switchRow->addWidget(m_smsLink);
    switchRow->addWidget(m_passwordLink);
    fields->addLayout(switchRow);

    auto* agreement = new QHBoxLayout(m_agreementRow);
    agreement->setContentsMargins(0, 0, 0, 0);
    agreement->setSpacing(4);
    m_agree->setObjectName(QStringLiteral("loginAgree"));
    // m_agreed holds the consent and the box merely displays it, so both are set together here.
    // Switching forms does not clear the tick.
    connect(m_agree, &CheckBocks::tapped, this, [this] {
        m_agreed = !m_agreed;
        m_agree->setChecked(m_agreed);
    });
    agreement->addWidget(m_agree);
    agreement->addWidget(m_readAndAgreed);
    agreement->addWidget(m_userAgreement);
    agreement->addWidget(m_and);
    agreement->addWidget(m_privacy);
    agreement->addStretch(1);
    connect(m_userAgreement, &QPushButton::clicked, this, [this] { openAgreement(false); });
    connect(m_privacy, &QPushButton::clicked, this, [this] { openAgreement(true); });
    fields->addWidget(m_agreementRow);

    m_submit->setFixedHeight(50);
    connect(m_submit, &QPushButton::clicked, this, &LoginPage::submit);
    fields->addWidget(m_submit);

    auto* links = new QHBoxLayout;
    links->addWidget(m_forget);
    links->addStretch(1);
    links->addWidget(m_register);
    connect(m_forget, &QPushButton::clicked, this, [this] { setLoginState(LoginState::ResetPasswords); });
    connect(m_register, &QPushButton::clicked, this, [this] {
        // Remembered before the state changes, because setLoginState() overwrites m_state. From
        // the SMS form, for example, Verification is kept and the back button leads there again.
        m_backState =
                m_state == LoginState::Verification ? LoginState::Verification : LoginState::LoginByUser;
        setLoginState(LoginState::Register);
    });
    fields->addLayout(links);

    layOut(QStringLiteral("loginForm"), topBar, form);

    // Runs after the widgets have been put into their layouts: it ends in refresh(), and
    // setVisible(true) on a widget without a parent would open it as a separate window.
    retranslate();
    refresh();
}

void LoginPage::retranslate()
{
    retranslateFields();
    // The password link has no entry of its own in the tables, so the Chinese text shows as it stands.
    m_passwordLink->setText(orv::tr(QStringLiteral("密码登录")));
    m_readAndAgreed->setText(orv::tr("readAndAgreed"));
    m_userAgreement->setText(orv::tr("aboutMsgOne"));
    m_and->setText(orv::tr("and"));
    m_privacy->setText(orv::tr("aboutMsgTwo"));
    m_forget->setText(orv::tr("userLoginForgetPassword"));
    m_register->setText(orv::tr("userLoginRegister"));
    // The submit button's text depends on the form as well as the language, so refresh() sets it.
    refresh();
}

// Form changes go through here so that m_state and the visible widgets stay in step. The input
// fields are not touched.
void LoginPage::setLoginState(LoginState state)
{
    m_state = state;
    refresh();
}

void LoginPage::refresh()
{
    // Exactly one of these four is true. In the Register state, for example, the back button, code
    // row, password and agreement row show, while both switch links and the bottom links are
    // hidden.
    const bool byUser = m_state == LoginState::LoginByUser;
    const bool bySms = m_state == LoginState::Verification;
    const bool registering = m_state == LoginState::Register;
    const bool resetting = m_state == LoginState::ResetPasswords;
    m_back->setVisible(registering || resetting);
    // Sign-in forms limit a phone number to its 11 digits; the registration layout does not.
    setAccountLimited(byUser || bySms);
    m_codeRow->setVisible(!byUser);
    m_password->setVisible(!bySms);
    // The two switch links exclude each other, as each appears only on the form the other leads
    // to. Neither is shown when isEmail() holds, since the SMS sign-in is for phones.
    m_smsLink->setVisible(byUser && !isEmail());
    m_passwordLink->setVisible(bySms && !isEmail());
    m_agreementRow->setVisible(registering);
    m_forget->setVisible(byUser);
    m_register->setVisible(byUser || bySms);
    const char* action = registering ? "LoginPageRegisterHint"
                         : resetting ? "LoginPageResetPasswordHint"
                                     : "LoginPageLoginHint";
    m_submit->setText(orv::tr(action));
}

QString LoginPage::codeType() const
{
    // A code is requested for one purpose, so the type follows the form. The default covers the
    // SMS sign-in, and also the password form, whose code row is hidden.
    switch (m_state) {
    case LoginState::Register:
        return QLatin1String(UserRequest::kCodeForRegister);
    case LoginState::ResetPasswords:
        return QLatin1String(UserRequest::kCodeForReset);
    default:
        return QLatin1String(UserRequest::kCodeForLogin);
    }
}

bool LoginPage::checkCodeAccount()
{
    // Asking for an SMS sign-in code needs a phone number, the same check submit() makes for that
    // form; the other forms use the general account check.
    return m_state == LoginState::Verification ? checkPhone() : checkAccount();
}

void LoginPage::submit()
{
    // The callbacks hold a guarded pointer instead of `this`, because the dialog can be closed
    // while a request runs. It then reads null and the answer is dropped.
    const QPointer<LoginPage> self(this);
    auto onUser = [self](UserModel user) {
        if (self)
            self->login(std::move(user));
    };
    auto onError = [self](int, const QString& message) {
        if (self)
            self->toastError(message);
    };
    // Read once here, so the request carries the texts as they were at the click.
    const QString password = m_password->edit()->text();
    const QString code = m_code->text();
    // Stays empty until a case below starts a request. The failed checks return from the method
    // and never reach holdWhileRunning() with it.
    QFuture<HttpResponse> request;
    switch (m_state) {
    case LoginState::LoginByUser: {
        // Lengths 6 and 18 are both accepted; 5 and 19 are refused before a request is sent.
        const qsizetype length = password.trimmed().size();
        if (length < 6 || length > 18) {
            toastError(orv::tr("userPasswordLengthError"));
            return;
        }
        // The password form leaves the account to the service.
        request = UserRequest::loginByUser(AccountRules::encodeBase64(trimmedAccount()),
                                           AccountRules::encodeBase64(password),
                                           onUser,
                                           onError);
        break;
    }
    case LoginState::Verification:
        if (!checkPhone())
            return;
        if (code.trimmed().size() != 6) {
            toastError(orv::tr("userPasswordLengthError"));
            return;
        }
        // The SMS sign-in carries the number in plain text, as the service expects.
        request = UserRequest::loginBySms(trimmedAccount(), code, onUser, onError);
        break;
    case LoginState::Register:
        if (!checkAccount())
            return;
        // Checked after the account, so a wrong account is dealt with before the missing tick.
        if (!m_agreed) {
            toastError(orv::tr("toastCheckUser"));
            return;
        }
        // A registration answer brings no user that could be signed in, so it ends in succeeded()
        // and not in login().
        request = UserRequest::registerAccount(
                AccountRules::encodeBase64(trimmedAccount()),
                AccountRules::encodeBase64(password),
                code,
                [self](const nlohmann::ordered_json&) {
                    if (self)
                        self->succeeded(QStringLiteral("titleUserRegisterSucceed"));
                },
                onError);
        break;
    case LoginState::ResetPasswords:
        if (!checkAccount())
            return;
        request = UserRequest::resetPassword(
                AccountRules::encodeBase64(trimmedAccount()),
                AccountRules::encodeBase64(password),
                code,
                [self](const nlohmann::ordered_json&) {
                    if (self)
                        self->succeeded(QStringLiteral("titleUserResetPasswordsSucceed"));
                },
                onError);
        break;
    }
    holdWhileRunning(m_submit, request);
}

// The user goes to LoginManager before the event is fired, so listeners are told only after the
// sign-in call. Closing the dialog comes last because the page is finished then.
void LoginPage::login(UserModel user)
{
    (void)LoginManager::instance().login(std::move(user));
    EventBusExt::getDefault().fire(LoginSucceedEvent{});
    closeDialog(this);
}

void LoginPage::succeeded(const QString& messageKey)
{
    // The account and password stay in their fields, so the user can sign in at once.
    toast(this, orv::tr(messageKey), kToastSuccess);
    // Keeps the dialog open and changes to the password form, which also hides the code row and
    // resets the submit button's text.
    setLoginState(LoginState::LoginByUser);
}

void LoginPage::openAgreement(bool isPrivacy)
{
    // Reading a text is no consent: only the user's own tick agrees.
    PrivacyPage::open(this, isPrivacy);
}

} // namespace orv
