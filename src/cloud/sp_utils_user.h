#pragma once

#include "base/result.h"
#include "cloud/user_model.h"
#include "store/sp_utils.h"

#include <QFuture>

#include <optional>

namespace orv::SpUtils {

/// The stored login as a user record; nothing when none is stored or it is not a user record.
[[nodiscard]] QFuture<std::optional<UserModel>> getUserInfo();
QFuture<Status> saveUserInfo(const UserModel& user);

} // namespace orv::SpUtils
