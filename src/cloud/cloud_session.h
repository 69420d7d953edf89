#pragma once

#include "cloud/user_model.h"

#include <QString>

#include <optional>

namespace orv {

/// The signed-in account the cloud client works for: its token goes out as a request header, its role id
/// unlocks administrator pages. `LoginManager` changes it; everything else reads it.
class CloudSession
{
public:
    [[nodiscard]] static CloudSession& instance();

    [[nodiscard]] const std::optional<UserModel>& user() const { return m_user; }

    [[nodiscard]] const QString& roleId() const { return m_roleId; }

    /// The token of the current user, absent when nobody is signed in or the user has none.
    [[nodiscard]] std::optional<QString> token() const;

    /// Makes `user` current with the role id of its role record; a user without one counts as ordinary.
    void setUser(std::optional<UserModel> user);

    /// Replaces the current user's vendor id.
    void setVendorId(std::optional<QString> vendorId);

    /// In-memory copy of the stored have-feedback flag.
    [[nodiscard]] bool haveFeedbackMsg() const { return m_haveFeedbackMsg; }

    void setHaveFeedbackMsg(bool value) { m_haveFeedbackMsg = value; }

private:
    CloudSession();

    std::optional<UserModel> m_user;
    QString m_roleId;
    bool m_haveFeedbackMsg = true;
};

} // namespace orv
