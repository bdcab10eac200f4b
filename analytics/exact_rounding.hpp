// Building blocks of the exact fast forms, inlined into each instruction
// set's copy of the row evaluation; not a public header.
//
// A value is formed with a tail that bounds where its exact value lies. It is
// taken as libm's answer only where the exact value is at least 1/32 ULP
// from the midpoint between two doubles. libm's pow is within 0.509 ULP
// (0.511 without fused multiply-add) for its exponential plus |y ln x| 2^53
// times its logarithm's relative error, 1.5 2^-68 at most. Here |y ln x| is
// below 23 (k above 1/3, spreads in [2^-64, 2^64]), so libm is within
// 0.5125 ULP and returns the correctly rounded value wherever the exact value
// lies more than 0.0125 ULP from a midpoint. The margin, 1/32 ULP less the
// tails' own error (under 2^-48 ULP), is 2.5 times that.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#define ANALYTICS_INLINE [[gnu::always_inline]] inline

// The tests below combine with & on purpose (see roundsClearly).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wbitwise-instead-of-logical"
#endif

namespace analytics::exact_rounding {

inline constexpr std::uint64_t exponentBits = 0x7ff0000000000000;
inline constexpr std::uint64_t fractionBits = 0x000fffffffffffff;

// 2^e for a positive normal double in [2^e, 2^(e+1)).
ANALYTICS_INLINE double binadeOf(double value) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & exponentBits);
}

// A power of two has a ULP below it half the one above: its midpoints are
// not where the test below looks, so such values are never taken as clear.
ANALYTICS_INLINE bool isPowerOfTwo(double value) {
    return (std::bit_cast<std::uint64_t>(value) & fractionBits) == 0;
}

// The exact error of the rounded product a b (no overflow, no underflow):
// by a fused multiply-add where the machine has one, else by Dekker's
// splitting into 26-bit halves, whose partial products are all exact.
template <bool fused>
ANALYTICS_INLINE double productError(double a, double b, double product) {
    if constexpr (fused) {
        return __builtin_fma(a, b, -product);
    } else {
        constexpr double splitter = 134217729.0;  // 2^27 + 1
        const double aScaled = splitter * a;
        const double aHigh = aScaled - (aScaled - a);
        const double aLow = a - aHigh;
        const double bScaled = splitter * b;
        const double bHigh = bScaled - (bScaled - b);
        const double bLow = b - bHigh;
        return ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
    }
}

// 15/32 ULP of 1, the largest offset from a double that is still 1/32 ULP
// short of a midpoint.
inline constexpr double clearOffset = 15.0 / 32.0 * 0x1p-52;

// The double next to a positive value on the side of sign.
ANALYTICS_INLINE double nextTowards(double value, double sign) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return std::bit_cast<double>(sign > 0 ? bits + 1 : bits - 1);
}

// head + tail, |tail| below head's ULP, rounded: the double nearest, and
// whether the exact value head + tail (+ under 2^-48 ULP) is clearly nearer
// to it than to either neighbour. Where it is not, and rounded is no power
// of two, the exact value lies within 1/32 ULP of the midpoint between
// rounded and other, the double next to it on the exact value's side; libm,
// within 0.5125 ULP, returns one of the two.
ANALYTICS_INLINE bool roundsClearly(double head, double tail, double& rounded, double& other) {
    rounded = head + tail;
    const double offset = tail - (rounded - head);
    other = nextTowards(rounded, offset);
    // & rather than &&: both sides are cheap, and a branch would keep the loops
    // around this from becoming vector code.
    return (__builtin_fabs(offset) <= binadeOf(rounded) * clearOffset) & !isPowerOfTwo(rounded);
}

// k^3, k^4 and k^5 for k in (1/3, 1] as heads and tails: each head times k
// with the exact error of that product and the carried tail times k. Each
// step adds under 2^-104 relative, so the tails stay within 2^-48 ULP.
template <bool fused>
ANALYTICS_INLINE void powerTermsOfK(double k, double (&head)[3], double (&tail)[3]) {
    const double squareHead = k * k;
    const double squareTail = productError<fused>(k, k, squareHead);
    head[0] = squareHead * k;
    tail[0] = productError<fused>(squareHead, k, head[0]) + squareTail * k;
    head[1] = head[0] * k;
    tail[1] = productError<fused>(head[0], k, head[1]) + tail[0] * k;
    head[2] = head[1] * k;
    tail[2] = productError<fused>(head[1], k, head[2]) + tail[1] * k;
}

// k^3, k^4 and k^5 rounded, with the other candidate of each; bits 1, 2 and
// 4 of the result are set where k^3, k^4 or k^5 is not clear.
template <bool fused>
ANALYTICS_INLINE std::int64_t powersOfK(double k, double (&power)[3], double (&other)[3]) {
    double head[3];
    double tail[3];
    powerTermsOfK<fused>(k, head, tail);
    std::int64_t unclear = 0;
    for (int n = 0; n < 3; ++n) {
        unclear |= roundsClearly(head[n], tail[n], power[n], other[n]) ? 0 : 1 << n;
    }
    return unclear;
}

// Spreads whose root is formed here: their roots and residuals are far from
// the subnormal range, and -0, infinities and NaNs stay with libm.
inline constexpr double smallestRootSpread = 0x1p-64;
inline constexpr double largestRootSpread = 0x1p64;

ANALYTICS_INLINE bool isRootSpread(double spread) {
    return (spread >= smallestRootSpread) & (spread <= largestRootSpread);
}
// 15/16 ULP of 1: |v - s^2| = |sqrt(v) - s| (sqrt(v) + s), so the offset of
// the exact root from s is within 15/32 ULP when the residual is within
// 15/16 ULP times s (less 2^-52 relative for the rounded bound).
inline constexpr double clearResidual = 15.0 / 16.0 * 0x1p-52;

// sqrt(v), correctly rounded, and whether pow(v, 0.5)'s exact value is
// clearly nearest to it; other is the double next to it on the exact root's
// side, as for the powers. The residual v - s^2 is exactly representable;
// without a fused multiply-add it is (v - s^2 head) - s^2 tail, the first
// difference exact by Sterbenz's lemma.
template <bool fused>
ANALYTICS_INLINE bool rootRoundsClearly(double spread, double& root, double& other) {
    root = __builtin_sqrt(spread);
    double residual;
    if constexpr (fused) {
        residual = __builtin_fma(-root, root, spread);
    } else {
        const double squareHead = root * root;
        residual = (spread - squareHead) - productError<false>(root, root, squareHead);
    }
    other = nextTowards(root, residual);
    return isRootSpread(spread) &
           (__builtin_fabs(residual) <= binadeOf(root) * clearResidual * root) &
           !isPowerOfTwo(root);
}

}  // namespace analytics::exact_rounding

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
