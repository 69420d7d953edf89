/*
 * Holds the fields and the code request that the account pages build on. A subclass arranges the
 * fields with codeRow() and layOut(), and supplies the code type and, if needed, its own account
 * check. A click on the get-code button runs through requestCode(): check the account, send the
 * request, mark the button busy, start the countdown on success and clear the busy mark when the
 * request ends. Requests may outlive the page, so their callbacks hold guarded pointers. The phone
 * or e-mail mode is fixed in the constructor and steers the checks, the validator, the icon and
 * the request.
 */
#include "account/account_form.h"

#include "account/account_rules.h"
#include "account/account_widgets.h"
#include "account/code_countdown.h"
#include "base/async.h"
#include "cloud/user_request.h"
#include "shell/app_theme.h"
#include "shell/lang_util.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orv {
namespace {

QLineEdit* makeField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setMinimumHeight(44);
    return field;
}

} // namespace

// The countdown is declared before the get-code button in the class and so is made first; the
// button needs it in its own constructor. The fields have no parent until codeRow() or a subclass
// places them in a layout.
AccountForm::AccountForm(const QString& prefix, QWidget* parent)
    : JState(parent)
    , m_account(makeField(prefix + QStringLiteral("Account")))
    , m_code(makeField(prefix + QStringLiteral("Code")))
    , m_password(new PasswordField(prefix + QStringLiteral("Password")))
    , m_countdown(new CodeCountdown(this))
    , m_getCode(new GetCodeButton(m_countdown, prefix + QStringLiteral("GetCode")))
    , m_isEmail(!LangUtil::isChinese())
{
    // The range starts at 0 so that an empty or half-typed code is accepted while typing; a
    // seventh digit is refused.
    m_code->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_code));
    setAccountLimited(false);
    m_accountIcon = m_account->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_codeIcon = m_code->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_passwordIcon = m_password->edit()->addAction(QIcon(), QLineEdit::LeadingPosition);
    // The filter goes in after the icon actions exist, because a focus event leads to
    // refreshIcons(), which uses all three.
    for (QLineEdit* field : {m_account, m_code, m_password->edit()})
        field->installEventFilter(this);
    connect(m_getCode, &QPushButton::clicked, this, &AccountForm::requestCode);
    refreshIcons();
    retranslateFields();
}

QString AccountForm::trimmedAccount() const
{
    return m_account->text().trimmed();
}

void AccountForm::setAccountLimited(bool limited)
{
    if (m_isEmail) {
        m_account->setValidator(nullptr);
        m_account->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        return;
    }
    // A validator checks what is typed, never what is already there: switching forms keeps the text.
    static const QRegularExpression upTo11(QStringLiteral("[0-9]{0,11}"));
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // The validator is a named child of the field, so later calls find it and only exchange its
    // expression instead of adding a new one each time.
    auto* validator = m_account->findChild<QRegularExpressionValidator*>(QStringLiteral("accountDigits"));
    if (validator == nullptr) {
        validator = new QRegularExpressionValidator(m_account);
        validator->setObjectName(QStringLiteral("accountDigits"));
    }
    validator->setRegularExpression(limited ? upTo11 : digits);
    m_account->setValidator(validator);
    m_account->setInputMethodHints(Qt::ImhDigitsOnly);
}

bool AccountForm::checkPhone()
{
    if (AccountRules::isPhone(trimmedAccount()))
        return true;
    toastError(orv::tr("toastFeedbackPhone"));
    return false;
}

bool AccountForm::checkEmail()
{
    if (AccountRules::isEmail(trimmedAccount()))
        return true;
    toastError(orv::tr("toastFeedbackEmail"));
    return false;
}

bool AccountForm::checkAccount()
{
    return m_isEmail ? checkEmail() : checkPhone();
}

void AccountForm::requestCode()
{
    // Tested here as well as through the disabled button, since a subclass can call this method
    // directly.
    if (!m_countdown->enabled() || m_getCode->busy())
        return;
    if (!checkCodeAccount())
        return;
    const QString type = codeType();
    const QString account = trimmedAccount();
    // The page can be closed before the answer arrives; each callback checks this pointer before
    // it touches the form.
    const QPointer<AccountForm> self(this);
    auto sent = [self](const nlohmann::ordered_json&) {
        if (self)
            self->m_countdown->start();
    };
    QFuture<HttpResponse> request;
    // Sign-in codes take this way even in e-mail mode. The mail request below is used only when
    // the form is in e-mail mode and the code is for something else, such as a password reset.
    if (type == QLatin1String(UserRequest::kCodeForLogin) || !m_isEmail) {
        request = UserRequest::sendVerifyCode(account, type, sent, [self](int, const QString& message) {
            if (self)
                self->toastError(message);
        });
    } else {
        // The mail service's own message says nothing useful to a user.
        request = UserRequest::sendMailVerifyCode(account, type, sent, [self](int, const QString&) {
            if (self)
                self->toastError(orv::tr("userCodeSendFail"));
        });
    }
    // Set before the continuation is attached: a request that has already finished may run it at
    // once, and the busy mark must not be set after it was cleared.
    m_getCode->setBusy(true);
    request.then(this, Async::reported([self](const HttpResponse&) {
                     if (self)
                         self->m_getCode->setBusy(false);
                 }));
}

// The button ends up enabled whatever its state was before the call. It may be destroyed while the
// request runs, hence the guarded pointer; with the form as context, the continuation is dropped
// if the form goes first.
void AccountForm::holdWhileRunning(QPushButton* button, QFuture<HttpResponse> request)
{
    button->setEnabled(false);
    const QPointer<QPushButton> guard(button);
    request.then(this, Async::reported([guard](const HttpResponse&) {
                     if (guard)
                         guard->setEnabled(true);
                 }));
}

void AccountForm::toastError(const QString& message)
{
    toast(this, message, kToastError);
}

void AccountForm::retranslateFields()
{
    m_account->setPlaceholderText(orv::tr("userLoginPhoneHint"));
    m_code->setPlaceholderText(orv::tr("userLoginCodeHint"));
    m_password->edit()->setPlaceholderText(orv::tr("userLoginPasswordHint"));
    // The button's caption comes from the countdown, so it has to be fetched again rather than set
    // here.
    m_getCode->refresh();
}

// Moves the code field and the button into a new row. Call it once per form: a second call would
// take both out of the first row.
QWidget* AccountForm::codeRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_code, 1);
    line->addWidget(m_getCode);
    return row;
}

// Call it once, from a form that has no layout yet. The bar and the form become children of the
// right half; the equal stretch factors split the width evenly, and the stretches around the form
// centre it in the height left below the bar.
void AccountForm::layOut(const QString& halfName, QWidget* topBar, QWidget* form)
{
    auto* halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(AccountWidgets::sidePicture(), 1);
    QWidget* right = AccountWidgets::formHalf(halfName);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 20);
    if (topBar != nullptr)
        column->addWidget(topBar);
    column->addStretch(1);
    column->addWidget(form, 0, Qt::AlignHCenter);
    column->addStretch(1);
    halves->addWidget(right, 1);
}

// Redraws all three icons, since moving from one field to another changes two of them.
void AccountForm::refreshIcons()
{
    const auto colour = [](const QLineEdit* field) {
        return field->hasFocus() ? AppTheme::kPrimary : AccountWidgets::kIconGrey;
    };
    m_accountIcon->setIcon(AccountWidgets::icon(m_isEmail ? QStringLiteral("ic_login_email")
                                                          : QStringLiteral("ic_login_phone"),
                                                colour(m_account)));
    m_codeIcon->setIcon(AccountWidgets::icon(QStringLiteral("ic_login_code"), colour(m_code)));
    m_passwordIcon->setIcon(
            AccountWidgets::icon(QStringLiteral("ic_login_lock"), colour(m_password->edit())));
}

bool AccountForm::eventFilter(QObject* watched, QEvent* event)
{
    // The focused field's icon takes the accent colour.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        refreshIcons();
    return JState::eventFilter(watched, event);
}

} // namespace orv
