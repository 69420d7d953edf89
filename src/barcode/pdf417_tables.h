#pragma once

#include <array>
#include <cstdint>

namespace orv::pdf417 {

extern const std::array<std::array<std::uint32_t, 929>, 3> kCodewordPatterns;

/// Levels 0 to 8 one after another; level L starts at offset 2^(L + 1) − 2 and has 2^(L + 1) entries.
extern const std::array<std::uint16_t, 1022> kErrorCorrectionCoefficients;

} // namespace orv::pdf417
