#pragma once

#include <QString>

namespace orv::SystemLocale {

/// The platform's locale name, for example "zh_CN" or "en_US"; a test's override when one is set.
[[nodiscard]] QString name();

/// Makes `name()` answer `localeName`; an empty text restores the platform's.
void setOverride(const QString& localeName);

} // namespace orv::SystemLocale
