#include "analytics/transition_row.hpp"

#include <algorithm>
#include <array>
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

using exact_rounding::powersOfK;
using exact_rounding::rootRoundsClearly;

// Short enough to stay in the first-level cache with its work arrays.
constexpr std::size_t blockSize = 64;

// Beyond it 1 - g poly / sqrt(6.283185307178) rounds to exactly 1: at 8.5,
// g = exp(-36.125) < 2.1e-16 and poly < 0.12, so g poly / 2.5066 < 2^-54.
constexpr double tailStart = 8.5;

constexpr std::int64_t literalCdf = 8;

// The polynomial and the rest of normalCdf as it writes them; the powers
// are given.
ANALYTICS_INLINE double cdfOf(double x, double k, double g, double cube, double fourth,
                              double fifth) {
    const double poly = 1.781477937 * cube + 1.330274429 * fifth + 0.31938153 * k -
                        0.356563782 * (k * k) - 1.821255978 * fourth;
    const double w = 1.0 - g * (poly / std::sqrt(6.283185307178));
    return x < 0 ? 1.0 - w : w;
}

template <bool fused>
ANALYTICS_INLINE void transitionsOfBlock(double laterMean, double laterVariance,
                                         const double* __restrict earlierMean,
                                         const double* __restrict earlierVariance,
                                         std::size_t count, double* __restrict transition) {
    std::array<std::int64_t, blockSize> unclear;
    for (std::size_t j = 0; j < count; ++j) {
        double root;
        const bool clear = rootRoundsClearly<fused>(laterVariance - earlierVariance[j], root);
        transition[j] = (earlierMean[j] - laterMean) / root;
        unclear[j] = clear ? 0 : 1;
    }
    for (std::size_t j = 0; j < count; ++j) {
        if (unclear[j] != 0) {
            transition[j] = (earlierMean[j] - laterMean) /
                            libm_calls::pow(laterVariance - earlierVariance[j], 0.5);
        }
    }
}

template <bool fused>
ANALYTICS_INLINE void normalCdfOfBlock(const double* __restrict x, std::size_t count,
                                      double* __restrict cdf) {
    std::array<double, blockSize> k;
    std::array<double, blockSize> exponent;
    std::array<double, blockSize> g;
    std::array<std::int64_t, blockSize> unclear;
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
        double cube;
        double fourth;
        double fifth;
        const std::int64_t powers = powersOfK<fused>(k[j], cube, fourth, fifth);
        const double near = cdfOf(x[j], k[j], g[j], cube, fourth, fifth);
        const double y = __builtin_fabs(x[j]);
        const bool isNear = y < tailStart;
        const double tail = x[j] < 0 ? 0.0 : 1.0;
        cdf[j] = isNear ? near : tail;
        // A NaN is neither near nor in the tail: the literal form keeps its
        // payload.
        unclear[j] = (isNear ? powers : 0) | (y != y ? literalCdf : 0);
    }
    for (std::size_t j = 0; j < count; ++j) {
        const std::int64_t powers = unclear[j];
        if (powers == 0) {
            continue;
        }
        if (powers == literalCdf) {
            cdf[j] = normalCdf(x[j]);
            continue;
        }
        double cube;
        double fourth;
        double fifth;
        powersOfK<fused>(k[j], cube, fourth, fifth);
        cube = (powers & 1) != 0 ? libm_calls::pow(k[j], 3) : cube;
        fourth = (powers & 2) != 0 ? libm_calls::pow(k[j], 4) : fourth;
        fifth = (powers & 4) != 0 ? libm_calls::pow(k[j], 5) : fifth;
        cdf[j] = cdfOf(x[j], k[j], g[j], cube, fourth, fifth);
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
                                         const double* earlierMean,
                                         const double* earlierVariance, std::size_t count,
                                         double* cdf) {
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

#define ANALYTICS_ROW_FUNCTIONS(name, fused, target)                                           \
    target void name##NormalCdf(const double* x, std::size_t count, double* cdf) {             \
        normalCdfRowOf<fused>(x, count, cdf);                                                  \
    }                                                                                          \
    target void name##Transitions(double laterMean, double laterVariance,                      \
                                  const double* earlierMean, const double* earlierVariance,   \
                                  std::size_t count, double* transition) {                    \
        transitionRowOf<fused>(laterMean, laterVariance, earlierMean, earlierVariance, count,  \
                               transition);                                                    \
    }                                                                                          \
    target void name##TransitionCdf(double laterMean, double laterVariance,                    \
                                    const double* earlierMean, const double* earlierVariance, \
                                    std::size_t count, double* cdf) {                         \
        transitionCdfRowOf<fused>(laterMean, laterVariance, earlierMean, earlierVariance,      \
                                  count, cdf);                                                 \
    }

ANALYTICS_ROW_FUNCTIONS(baseline, false, )
ANALYTICS_ROW_FUNCTIONS(avx2, true, [[gnu::target("avx2,fma")]])
ANALYTICS_ROW_FUNCTIONS(avx512, true,
                        [[gnu::target("avx512f,avx512dq,avx2,fma,prefer-vector-width=512")]])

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
    transitionRow(activeVectorPath(), laterMean, laterVariance, earlierMean, earlierVariance,
                  count, transition);
}

void transitionRow(VectorPath path, double laterMean, double laterVariance,
                   const double* earlierMean, const double* earlierVariance, std::size_t count,
                   double* transition) {
    rowFunctionsOf(path).transitions(laterMean, laterVariance, earlierMean, earlierVariance,
                                     count, transition);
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
