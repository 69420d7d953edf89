#pragma once

namespace orv {

/// The service declared the login token invalid (reply code 999); the main window signs the user out.
struct TokenInvalidEvent
{};

} // namespace orv
