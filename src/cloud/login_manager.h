#pragma once

#include "cloud/user_model.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace orv {

/// The one login state: makes a signed-in user current, remembers the login across runs (the token in the
/// keyring) and tells listeners when someone signs in or out.
class LoginManager : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static LoginManager& instance();

    /// Makes `user` current. A vendor administrator is remembered once the service has told its vendor id;
    /// every other user at once. A user without a role record counts as an ordinary user. The future
    /// finishes once the login is remembered or the vendor-id answer was handled.
    QFuture<void> login(UserModel user);

    /// Drops the current user and the remembered login, also when nobody was signed in.
    void logout();

    [[nodiscard]] const std::optional<UserModel>& userInfo() const;
    [[nodiscard]] QString roleId() const;

    /// Asks for the vendor id of the signed-in administrator: `answered` gets it (none when the account has
    /// no vendor), or is never called when the service gave no usable answer; `done` is called in every case.
    using VendorCheck = std::function<void(std::function<void(std::optional<QString>)> answered,
                                           std::function<void()> done)>;

    /// Start-up: restores the remembered login (with the role of its role record) and the have-feedback flag
    /// without going through `login`, and announces it like a sign-in; for a vendor administrator it then
    /// asks for the account's vendor id (`check`, else the vendor endpoint) and drops the restored login,
    /// announced like a sign-out, when it no longer matches. The future finishes after that check.
    QFuture<void> restore(VendorCheck check = {});

signals:
    /// Once per `login` and once per `logout`; also when `restore` brought a login back or dropped it.
    void loginChanged();
    /// The remembered login was read at start-up, or dropped after the vendor check.
    void userRestored();
    /// The current user's record changed without a sign-in or sign-out: a vendor administrator's vendor id
    /// arrived after `login`.
    void userChanged();

private:
    LoginManager();

    /// Counts sign-ins and sign-outs, so that an answer meant for an earlier login is ignored.
    quint64 m_generation = 0;
};

} // namespace orv
