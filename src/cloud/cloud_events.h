#pragma once

namespace orv {

/// The service declared the login token invalid (reply code 999); the main window signs the user out.
struct TokenInvalidEvent
{};

/// The sign-in page fires it after a successful sign-in, once the user is current.
struct LoginSucceedEvent
{};

} // namespace orv
