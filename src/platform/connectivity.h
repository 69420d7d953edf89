#pragma once

#include <functional>
#include <optional>

namespace orv::Connectivity {

/// Whether the system reports a network connection. When the system cannot tell, the program assumes it
/// is online and lets the request itself fail.
[[nodiscard]] bool isOnline();

/// Pins the answer for tests; absent restores the system's.
void setOverride(std::optional<bool> online);

} // namespace orv::Connectivity
