#pragma once

#include <QString>

namespace orv {
class UserModel;
}

/// The account rules the sign-in and password pages share: what an account is, how it goes over the wire,
/// and how the account menu shows it.
namespace orv::AccountRules {

/// An 11-digit mobile number beginning with 13 to 19.
[[nodiscard]] bool isPhone(const QString& text);

/// A plain e-mail address: word characters with single "-", "+" or "." between them, one at sign, and a
/// domain with at least one dot.
[[nodiscard]] bool isEmail(const QString& text);

/// Base64 (standard alphabet, padded) of the text's UTF-8 bytes; how account and password travel.
[[nodiscard]] QString encodeBase64(const QString& text);

/// The name the account menu shows: the nickname when there is one, else the account; a mobile number
/// keeps its first three and last four digits around "****", an e-mail address shows its local part.
[[nodiscard]] QString displayName(const UserModel& user);

/// At most 11 characters; a longer name is cut to 11 and followed by "...".
[[nodiscard]] QString shortened(const QString& name);

} // namespace orv::AccountRules
