/*
 * Builds a form that sets a new account password by verification code and sends it to the service.
 * The constructor stacks the inherited fields above the submit button; submit() checks the account
 * and password, sends the reset request and handles its answer later. Only a successful answer
 * closes the dialog, while an error leaves the form open for another try.
 */
#include "account/change_password_page.h"

#include "account/account_rules.h"
#include "account/account_widgets.h"
#include "cloud/user_request.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

ChangePasswordPage::ChangePasswordPage(QWidget* parent)
    : AccountForm(QStringLiteral("changePassword"), parent)
    , m_submit(AccountWidgets::mainButton(QStringLiteral("changePasswordSubmit")))
{
    setObjectName(QStringLiteral("changePasswordPage"));
    auto* form = new QWidget;
    form->setFixedWidth(310);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(14);
    fields->addWidget(m_account);
    fields->addWidget(codeRow());
    fields->addWidget(m_password);
    m_submit->setFixedSize(310, 45);
    connect(m_submit, &QPushButton::clicked, this, &ChangePasswordPage::submit);
    fields->addWidget(m_submit);
    layOut(QStringLiteral("changePasswordForm"), nullptr, form);
    // Comes after m_submit and the inherited fields exist, because it writes texts into them.
    retranslate();
}

void ChangePasswordPage::retranslate()
{
    retranslateFields();
    m_submit->setText(orv::tr("changePassword"));
}

QString ChangePasswordPage::codeType() const
{
    // The same type the sign-in page uses for a forgotten password; it matches the resetPassword()
    // call in submit().
    return QLatin1String(UserRequest::kCodeForReset);
}

void ChangePasswordPage::submit()
{
    if (!checkAccount())
        return;
    const QString password = m_password->edit()->text();
    if (password.isEmpty()) {
        toastError(orv::tr("userLoginPasswordHint"));
        return;
    }
    // The answer may arrive after the page is gone; the guarded pointer then reads null and both
    // callbacks do nothing.
    const QPointer<ChangePasswordPage> self(this);
    const QFuture<HttpResponse> request = UserRequest::resetPassword(
            AccountRules::encodeBase64(trimmedAccount()),
            AccountRules::encodeBase64(password),
            m_code->text(),
            [self](const nlohmann::ordered_json&) {
                if (!self)
                    return;
                // The toast takes the page as its context, so it is raised before the dialog
                // closes.
                toast(self, orv::tr("passwordResetSuccessToast"), kToastSuccess);
                closeDialog(self);
            },
            [self](int, const QString& message) {
                if (self)
                    self->toastError(message);
            });
    holdWhileRunning(m_submit, request);
}

} // namespace orv
