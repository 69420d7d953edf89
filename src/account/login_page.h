#pragma once

#include "account/account_form.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace orv {

class CheckBocks;
class UserModel;

/// The forms of the sign-in page; they share their fields, so switching keeps what was typed.
enum class LoginState
{
    LoginByUser,
    Verification,
    Register,
    ResetPasswords,
};

/// Signs a user in by password or by SMS code, registers an account, or resets a forgotten password.
/// Shown in a page dialog; after a successful sign-in it makes the user current and closes its dialog.
class LoginPage : public AccountForm
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    [[nodiscard]] LoginState loginState() const { return m_state; }

    [[nodiscard]] bool agreed() const { return m_agreed; }

protected:
    void retranslate() override;
    [[nodiscard]] QString codeType() const override;
    [[nodiscard]] bool checkCodeAccount() override;

private:
    void setLoginState(LoginState state);
    void refresh();
    /// Checks the shown form and sends its request.
    void submit();
    void login(UserModel user);
    void succeeded(const QString& messageKey);
    void openAgreement(bool isPrivacy);

    LoginState m_state = LoginState::LoginByUser;
    LoginState m_backState = LoginState::LoginByUser;
    bool m_agreed = false;

    QToolButton* m_back;
    QPushButton* m_smsLink;
    QPushButton* m_passwordLink;
    QWidget* m_codeRow;
    QWidget* m_agreementRow;
    CheckBocks* m_agree;
    QLabel* m_readAndAgreed;
    QPushButton* m_userAgreement;
    QLabel* m_and;
    QPushButton* m_privacy;
    QPushButton* m_submit;
    QPushButton* m_forget;
    QPushButton* m_register;
};

} // namespace orv
