// Rounding doubles to the single precision in which amounts and the tax table are held.
#pragma once

#include <limits>

// `value` rounded to single precision; values beyond the single-precision range become infinite
// instead of being converted, which would be undefined.
[[nodiscard]] inline float to_single(double value) {
    constexpr double rounds_to_infinity = 0x1p128 - 0x1p103;  // halfway past FLT_MAX
    if (value >= rounds_to_infinity) return std::numeric_limits<float>::infinity();
    if (value <= -rounds_to_infinity) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
