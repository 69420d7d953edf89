#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orv::DeviceId {

/// An identifier of this computer that stays the same across starts and says nothing about it: a hash of
/// the machine id. Absent when the system has none.
[[nodiscard]] std::optional<QString> query();

/// Replaces the source of `query`; an empty function restores the machine id. Tests pin the answer.
void setSource(std::function<std::optional<QString>()> source);

} // namespace orv::DeviceId
