#pragma once

#include "cloud/http_manager.h"
#include "shell/j_state.h"

#include <QFuture>

class QAction;
class QLineEdit;
class QPushButton;

namespace orv {

class CodeCountdown;
class GetCodeButton;
class PasswordField;

/// What the sign-in and change-password pages share: the account, code and password fields, the
/// account rules with their toasts, and the get-code button with its countdown.
class AccountForm : public JState
{
    Q_OBJECT
public:
    /// Accounts are e-mail addresses unless the interface is Chinese; decided once, when the page is made.
    [[nodiscard]] bool isEmail() const { return m_isEmail; }

protected:
    /// Object names start with `prefix`: "Account", "Code", "GetCode", "Password" follow it.
    explicit AccountForm(const QString& prefix, QWidget* parent = nullptr);

    [[nodiscard]] QString trimmedAccount() const;

    /// In phone mode the account field takes digits only, at most 11 of them when `limited`.
    void setAccountLimited(bool limited);

    /// The account rules on the trimmed account; a failure shows its error toast.
    bool checkPhone();
    bool checkEmail();
    /// The phone rule in phone mode, the e-mail rule in e-mail mode.
    bool checkAccount();

    /// The rule the get-code button checks before it asks; the account rule unless a form says otherwise.
    [[nodiscard]] virtual bool checkCodeAccount() { return checkAccount(); }

    /// "0" sign-in, "1" registration, "2" password reset.
    [[nodiscard]] virtual QString codeType() const = 0;

    /// The get-code button: checks the account and asks for a code; the countdown starts once the service
    /// confirmed it. Nothing while counting down or while a request for a code runs.
    void requestCode();

    /// Keeps `button` inactive until `request` has finished, whichever way it ends, so a second click
    /// cannot send the request again.
    void holdWhileRunning(QPushButton* button, QFuture<HttpResponse> request);

    void toastError(const QString& message);

    /// Sets the hints anew after a language change.
    void retranslateFields();

    /// The code field with the get-code button beside it.
    [[nodiscard]] QWidget* codeRow();

    /// Lays the page out in two halves: the sign-in picture at the left; at the right, on light grey and
    /// named `halfName`, `topBar` (when given) above `form`, which stands centred.
    void layOut(const QString& halfName, QWidget* topBar, QWidget* form);

    QLineEdit* m_account;
    QLineEdit* m_code;
    PasswordField* m_password;
    CodeCountdown* m_countdown;
    GetCodeButton* m_getCode;

private:
    void refreshIcons();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_isEmail;
    QAction* m_accountIcon;
    QAction* m_codeIcon;
    QAction* m_passwordIcon;
};

} // namespace orv
