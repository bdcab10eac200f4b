#pragma once

#include <bit>
#include <cstdint>

// A double's bit pattern: NaN equals NaN of the same bits, 0 differs from -0.
inline std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

inline bool sameBits(double a, double b) {
    return bitsOf(a) == bitsOf(b);
}
