#pragma once

#include "model/custom_data.h"

#include <QString>

#include <optional>

namespace orv::SerialMath {

/// The longest start value a serial number keeps.
inline constexpr int kMaxDigits = 19;

/// A start value of decimal digits as a 64-bit integer; none when it is empty, holds anything but digits
/// or does not fit.
[[nodiscard]] std::optional<qint64> parseStart(const QString& digits);

/// The start value padded with "0" on the left to `digits` characters, or cut to its last `digits`
/// characters ("0" stands for an empty start).
[[nodiscard]] QString updateSerialLength(const QString& start, int digits);

/// The `step`-th value of a serial part (0 is the start) with at least `length` digits and "-" before a
/// negative value; none when the start is no 64-bit number, a value leaves the 64-bit range or the length
/// is beyond `CustomData::kMaxLength`, as printing refuses it.
[[nodiscard]] std::optional<QString> valueAt(const CustomData& part, qint64 step);

/// The first values of a part as printed, `copiesPerStep` times each, each followed by ",", until at least
/// 31 entries are written, never more than 40. Values past the 64-bit range end the preview early.
[[nodiscard]] QString preview(int copiesPerStep, const CustomData& part);

} // namespace orv::SerialMath
