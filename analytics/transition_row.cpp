#include "analytics/transition_row.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "analytics/exact_rounding.hpp"
#include "analytics/libm_calls.hpp"
#include "analytics/normal_cdf.hpp"

// This file is compiled with -fno-math-errno and -fno-trapping-math, which
// let sqrt and the selections below become vector instructions and change no
// value; contraction stays off, so every sum and product is the one written.

namespace analytics {

namespace {

using exact_rounding::isPowerOfTwo;
using exact_rounding::powersOfK;
using exact_rounding::rootRoundsClearly;

// Short enough to stay in the first-level cache with its work arrays.
constexpr std::size_t blockSize = 64;

// Beyond it 1 - g poly / sqrt(6.283185307178) rounds to exactly 1: at 8.5,
// g = exp(-36.125) < 2.1e-16 and poly < 0.12, so g poly / 2.5066 < 2^-54.
constexpr double tailStart = 8.5;

// Flags beside the bits of the powers that are not clear.
constexpr std::int64_t literalCdf = 8;    // a NaN: the literal form, for its payload
constexpr std::int64_t pairsDiffer = 16;  // libm's pow must choose

// The polynomial and the rest of normalCdf as it writes them; the powers
// are given.
ANALYTICS_INLINE double cdfOf(double x, double k, double g, double cube, double fourth,
                              double fifth) {
    const double poly = 1.781477937 * cube + 1.330274429 * fifth + 0.31938153 * k -
                        0.356563782 * (k * k) - 1.821255978 * fourth;
    const double w = 1.0 - g * (poly / std::sqrt(6.283185307178));
    return x < 0 ? 1.0 - w : w;
}

// The settling of values that are not clear, rare enough to run one at a
// time.

std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// normalCdf of x, |x| < tailStart, from its k, g and powers, where the
// powers flagged in unclear are not clear. Each such power is one of two
// doubles; where every choice gives the same bits as the rounded ones,
// those are libm's too. Else, or next to a power of two, libm's pow decides.
[[gnu::noinline]] double settledCdf(double x, double k, double g, std::int64_t unclear,
                                    const double (&rounded)[3], const double (&other)[3]) {
    double power[3] = {rounded[0], rounded[1], rounded[2]};
    if ((unclear & pairsDiffer) != 0) {
        for (int n = 0; n < 3; ++n) {
            if ((unclear >> n & 1) != 0) {
                power[n] = libm_calls::pow(k, n + 3);
            }
        }
        return cdfOf(x, k, g, power[0], power[1], power[2]);
    }
    for (int n = 0; n < 3; ++n) {
        if ((unclear >> n & 1) != 0 && exact_rounding::isPowerOfTwo(power[n])) {
            power[n] = libm_calls::pow(k, n + 3);
            unclear &= ~(std::int64_t{1} << n);
        }
    }
    const double first = cdfOf(x, k, g, power[0], power[1], power[2]);
    bool settled = true;
    for (std::int64_t choice = 1; choice < 8 && settled; ++choice) {
        if ((choice & ~unclear) != 0) {
            continue;
        }
        double value[3];
        for (int n = 0; n < 3; ++n) {
            value[n] = (choice >> n & 1) != 0 ? other[n] : power[n];
        }
        settled = bitsOf(cdfOf(x, k, g, value[0], value[1], value[2])) == bitsOf(first);
    }
    if (settled) {
        return first;
    }
    for (int n = 0; n < 3; ++n) {
        if ((unclear >> n & 1) != 0) {
            power[n] = libm_calls::pow(k, n + 3);
        }
    }
    return cdfOf(x, k, g, power[0], power[1], power[2]);
}

// Transitions of one block. Where a root is not clear but its two
// candidates give the same quotient, that is libm's; else libm's root
// decides.
template <bool fused>
ANALYTICS_INLINE void transitionsOfBlock(double laterMean, double laterVariance,
                                         const double* __restrict earlierMean,
                                         const double* __restrict earlierVariance,
                                         std::size_t count, double* __restrict transition) {
    std::array<double, blockSize> otherRoot;
    std::array<std::int64_t, blockSize> unclear;
    for (std::size_t j = 0; j < count; ++j) {
        double root;
        const bool clear =
            rootRoundsClearly<fused>(laterVariance - earlierVariance[j], root, otherRoot[j]);
        transition[j] = (earlierMean[j] - laterMean) / root;
        unclear[j] = clear ? 0 : 1;
    }
    for (std::size_t j = 0; j < count; ++j) {
        if (unclear[j] == 0) {
            continue;
        }
        const double rise = earlierMean[j] - laterMean;
        const double spread = laterVariance - earlierVariance[j];
        const double root = __builtin_sqrt(spread);
        if (exact_rounding::isRootSpread(spread) && !exact_rounding::isPowerOfTwo(root) &&
            bitsOf(rise / otherRoot[j]) == bitsOf(transition[j])) {
            continue;
        }
        transition[j] = rise / libm_calls::pow(spread, 0.5);
    }
}

template <bool fused>
ANALYTICS_INLINE void normalCdfOfBlock(const double* __restrict x, std::size_t count,
                                       double* __restrict cdf) {
    std::array<double, blockSize> k;
    std::array<double, blockSize> exponent;
    std::array<double, blockSize> g;
    std::array<std::int64_t, blockSize> unclear;
    std::array<std::array<double, blockSize>, 3> power;
    std::array<std::array<double, blockSize>, 3> other;
    for (std::size_t j = 0; j < count; ++j) {
        const double y = __builtin_fabs(x[j]);
        k[j] = 1.0 / (1.0 + 0.2316419 * y);
        exponent[j] = -0.5 * (y * y);
    }
    // libm's exponential, one value at a time: the one libm call every value
    // needs.
    for (std::size_t j = 0; j < count; ++j) {
        g[j] = libm_calls::exp(exponent[j]);
    }
    for (std::size_t j = 0; j < count; ++j) {
        double rounded[3];
        double second[3];
        const std::int64_t powers = powersOfK<fused>(k[j], rounded, second);
        for (std::size_t n = 0; n < 3; ++n) {
            power[n][j] = rounded[n];
            other[n][j] = second[n];
        }
        const double near = cdfOf(x[j], k[j], g[j], rounded[0], rounded[1], rounded[2]);
        // Where one power is not clear, the value with its other candidate:
        // the same value settles it, a different one leaves it to libm. Two
        // or three such powers, or one next to a power of two, are settled
        // one at a time below. Both values lie in (0, 1], where == is
        // equality of bits.
        double flipped[3];
        std::int64_t nextToPowerOfTwo = 0;
        for (int n = 0; n < 3; ++n) {
            const std::int64_t unclearPower = powers >> n & 1;
            flipped[n] = unclearPower != 0 ? second[n] : rounded[n];
            nextToPowerOfTwo |= isPowerOfTwo(rounded[n]) ? unclearPower : 0;
        }
        const double alternative = cdfOf(x[j], k[j], g[j], flipped[0], flipped[1], flipped[2]);
        const std::int64_t single = (powers & (powers - 1)) == 0 ? 1 : 0;
        const std::int64_t settledHere = alternative == near ? 0 : powers | pairsDiffer;
        const std::int64_t left = (single & ~nextToPowerOfTwo) != 0 ? settledHere : powers;
        const double y = __builtin_fabs(x[j]);
        const bool isNear = y < tailStart;
        const double tail = x[j] < 0 ? 0.0 : 1.0;
        cdf[j] = isNear ? near : tail;
        // A NaN is neither near nor in the tail: the literal form keeps its
        // payload.
        unclear[j] = (isNear ? left : 0) | (y != y ? literalCdf : 0);
    }
    for (std::size_t j = 0; j < count; ++j) {
        if (unclear[j] == literalCdf) {
            cdf[j] = normalCdf(x[j]);
        } else if (unclear[j] != 0) {
            const double rounded[3] = {power[0][j], power[1][j], power[2][j]};
            const double second[3] = {other[0][j], other[1][j], other[2][j]};
            cdf[j] = settledCdf(x[j], k[j], g[j], unclear[j], rounded, second);
        }
    }
}

template <bool fused>
ANALYTICS_INLINE void normalCdfRowOf(const double* x, std::size_t count, double* cdf) {
    for (std::size_t start = 0; start < count; start += blockSize) {
        normalCdfOfBlock<fused>(x + start, std::min(blockSize, count - start), cdf + start);
    }
}

template <bool fused>
ANALYTICS_INLINE void transitionRowOf(double laterMean, double laterVariance,
                                      const double* earlierMean, const double* earlierVariance,
                                      std::size_t count, double* transition) {
    for (std::size_t start = 0; start < count; start += blockSize) {
        transitionsOfBlock<fused>(laterMean, laterVariance, earlierMean + start,
                                  earlierVariance + start, std::min(blockSize, count - start),
                                  transition + start);
    }
}

template <bool fused>
ANALYTICS_INLINE void transitionCdfRowOf(double laterMean, double laterVariance,
                                         const double* earlierMean, const double* earlierVariance,
                                         std::size_t count, double* cdf) {
    std::array<double, blockSize> transition;
    for (std::size_t start = 0; start < count; start += blockSize) {
        const std::size_t length = std::min(blockSize, count - start);
        transitionsOfBlock<fused>(laterMean, laterVariance, earlierMean + start,
                                  earlierVariance + start, length, transition.data());
        normalCdfOfBlock<fused>(transition.data(), length, cdf + start);
    }
}

// One copy of the three rows per instruction set. Each copy inlines all it
// uses, so no function compiled for a wider set is ever shared with code
// that runs on a narrower one.
struct RowFunctions {
    void (*normalCdf)(const double*, std::size_t, double*);
    void (*transitions)(double, double, const double*, const double*, std::size_t, double*);
    void (*transitionCdf)(double, double, const double*, const double*, std::size_t, double*);
};

#define ANALYTICS_ROW_FUNCTIONS(name, fused, target)                                             \
    target void name##NormalCdf(const double* x, std::size_t count, double* cdf) {               \
        normalCdfRowOf<fused>(x, count, cdf);                                                    \
    }                                                                                            \
    target void name##Transitions(double laterMean, double laterVariance,                        \
                                  const double* earlierMean, const double* earlierVariance,      \
                                  std::size_t count, double* transition) {                       \
        transitionRowOf<fused>(laterMean, laterVariance, earlierMean, earlierVariance, count,    \
                               transition);                                                      \
    }                                                                                            \
    target void name##TransitionCdf(double laterMean, double laterVariance,                      \
                                    const double* earlierMean, const double* earlierVariance,    \
                                    std::size_t count, double* cdf) {                            \
        transitionCdfRowOf<fused>(laterMean, laterVariance, earlierMean, earlierVariance, count, \
                                  cdf);                                                          \
    }

ANALYTICS_ROW_FUNCTIONS(baseline, false, )
ANALYTICS_ROW_FUNCTIONS(avx2, true, [[gnu::target("avx2,fma")]])
// GCC tuned for generic machines keeps to 256-bit vectors unless told; clang
// knows no such option in a target attribute.
#if defined(__clang__)
#define ANALYTICS_AVX512_TARGET [[gnu::target("avx512f,avx512dq,avx2,fma")]]
#else
#define ANALYTICS_AVX512_TARGET [[gnu::target("avx512f,avx512dq,avx2,fma,prefer-vector-width=512")]]
#endif
ANALYTICS_ROW_FUNCTIONS(avx512, true, ANALYTICS_AVX512_TARGET)
#undef ANALYTICS_AVX512_TARGET

#undef ANALYTICS_ROW_FUNCTIONS

constexpr std::array<RowFunctions, 3> rowFunctions{{
    {baselineNormalCdf, baselineTransitions, baselineTransitionCdf},
    {avx2NormalCdf, avx2Transitions, avx2TransitionCdf},
    {avx512NormalCdf, avx512Transitions, avx512TransitionCdf},
}};

const RowFunctions& rowFunctionsOf(VectorPath path) {
    return rowFunctions[static_cast<std::size_t>(path)];
}

}  // namespace

void normalCdfRow(const double* x, std::size_t count, double* cdf) {
    normalCdfRow(activeVectorPath(), x, count, cdf);
}

void normalCdfRow(VectorPath path, const double* x, std::size_t count, double* cdf) {
    rowFunctionsOf(path).normalCdf(x, count, cdf);
}

void transitionRow(double laterMean, double laterVariance, const double* earlierMean,
                   const double* earlierVariance, std::size_t count, double* transition) {
    transitionRow(activeVectorPath(), laterMean, laterVariance, earlierMean, earlierVariance, count,
                  transition);
}

void transitionRow(VectorPath path, double laterMean, double laterVariance,
                   const double* earlierMean, const double* earlierVariance, std::size_t count,
                   double* transition) {
    rowFunctionsOf(path).transitions(laterMean, laterVariance, earlierMean, earlierVariance, count,
                                     transition);
}

void transitionCdfRow(double laterMean, double laterVariance, const double* earlierMean,
                      const double* earlierVariance, std::size_t count, double* cdf) {
    transitionCdfRow(activeVectorPath(), laterMean, laterVariance, earlierMean, earlierVariance,
                     count, cdf);
}

void transitionCdfRow(VectorPath path, double laterMean, double laterVariance,
                      const double* earlierMean, const double* earlierVariance, std::size_t count,
                      double* cdf) {
    rowFunctionsOf(path).transitionCdf(laterMean, laterVariance, earlierMean, earlierVariance,
                                       count, cdf);
}

}  // namespace analytics
