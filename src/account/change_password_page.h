#pragma once

#include "account/account_form.h"

class QPushButton;

namespace orv {

/// Sets a new password for an account by verification code; the signed-in user stays signed in. Shown in
/// a page dialog, which it closes after a successful change.
class ChangePasswordPage : public AccountForm
{
    Q_OBJECT
public:
    explicit ChangePasswordPage(QWidget* parent = nullptr);

protected:
    void retranslate() override;
    [[nodiscard]] QString codeType() const override;

private:
    void submit();

    QPushButton* m_submit;
};

} // namespace orv
