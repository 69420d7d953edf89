#pragma once

#include "base/event_bus.h"
#include "shell/j_state.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orv {

class SerialNumberImage;

/// The home page's right column: the account block (or the sign-in prompt), the settings and feedback
/// buttons with the unread-reply badge, and the vendor's banners.
class HomeSettingPage : public JState
{
    Q_OBJECT
public:
    explicit HomeSettingPage(QWidget* parent = nullptr);
    ~HomeSettingPage() override;

    /// Makes the account menu shown in place of the sign-in prompt while a user is signed in; the account
    /// area installs it.
    static void setAccountMenuFactory(std::function<QWidget*()> factory);

    /// Redraws from the login state and the configuration.
    void refresh();

protected:
    void onFirstInit() override;
    void retranslate() override;

private:
    void checkUnread();
    void rebuildBanners();

    QWidget* m_accountArea;
    QPushButton* m_account;
    QWidget* m_accountMenu = nullptr;
    QPushButton* m_setting;
    QWidget* m_feedback;
    QPushButton* m_feedbackButton;
    SerialNumberImage* m_badge;
    QVBoxLayout* m_banners;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
