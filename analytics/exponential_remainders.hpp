#pragma once

#include <cmath>
#include <type_traits>

#include "analytics/number_kinds.hpp"

namespace analytics {

// The remainders of the exponential series that the model's closed forms
// reach through differences of large, nearly equal terms when beta t is small.
// Each is formed without that cancellation, to within a few units of 2^-53
// relative, for every finite argument it is called with; over any kind of
// number (number_kinds.hpp), the series or the closed form chosen by value.

namespace remainder_detail {

// Beyond this the closed forms lose at most a few bits to their own
// differences; within it the series needs 25 terms: 2^25 n! / 27! < 2^-60.
inline constexpr double seriesReach = 2.0;
inline constexpr int seriesTerms = 25;

inline double factorial(int n) {
    double product = 1.0;
    for (int k = 2; k <= n; ++k) {
        product *= k;
    }
    return product;
}

// sum_{k>=0} z^k / (k + n)!, nested from the smallest term. A number that
// carries derivatives takes the value as a double forms it, to the bit, and
// its first and second derivatives from the nesting's own recurrence in
// doubles, a few operations a term instead of a tangent's.
template <typename Number>
Number remainderSeries(int n, const Number& z) {
    if constexpr (std::is_same_v<Number, double>) {
        double sum = 1.0;
        for (int k = seriesTerms; k >= 1; --k) {
            sum = 1.0 + z * sum / (n + k);
        }
        return sum / factorial(n);
    } else {
        const double x = valueOf(z);
        double sum = 1.0;
        double slope = 0.0;
        double curvature = 0.0;
        for (int k = seriesTerms; k >= 1; --k) {
            const double divisor = n + k;
            curvature = (2.0 * slope + x * curvature) / divisor;
            slope = (sum + x * slope) / divisor;
            sum = 1.0 + x * sum / (n + k);
        }
        const double scale = factorial(n);
        return chained(z, sum / scale, slope / scale, curvature / scale);
    }
}

// 2 sum_{m>=0} q^m / (2m + 4)! at q = x^2, nested from the smallest term;
// for a number that carries derivatives as remainderSeries forms them.
template <typename Number>
Number coshSeries(const Number& x) {
    if constexpr (std::is_same_v<Number, double>) {
        const double square = x * x;
        double sum = 1.0;
        for (int m = 12; m >= 1; --m) {
            sum = 1.0 + square * sum / ((2.0 * m + 3.0) * (2.0 * m + 4.0));
        }
        return 2.0 * sum / 24.0;
    } else {
        const double v = valueOf(x);
        const double square = v * v;
        double sum = 1.0;
        double slope = 0.0;  // by the square
        double curvature = 0.0;
        for (int m = 12; m >= 1; --m) {
            const double divisor = (2.0 * m + 3.0) * (2.0 * m + 4.0);
            curvature = (2.0 * slope + square * curvature) / divisor;
            slope = (sum + square * slope) / divisor;
            sum = 1.0 + square * sum / ((2.0 * m + 3.0) * (2.0 * m + 4.0));
        }
        // By x: d/dx = 2x d/dq, d2/dx2 = 4x^2 d2/dq2 + 2 d/dq.
        return chained(x, 2.0 * sum / 24.0, 2.0 * (2.0 * v * slope) / 24.0,
                       2.0 * (4.0 * square * curvature + 2.0 * slope) / 24.0);
    }
}

}  // namespace remainder_detail

// e_n(z) = (e^z - sum_{k<n} z^k / k!) / z^n for n = 1, 2, 3: 1 / n! at z = 0.
template <typename Number>
[[nodiscard]] Number exponentialRemainder(int n, const Number& z) {
    using std::expm1;
    if (std::fabs(valueOf(z)) <= remainder_detail::seriesReach) {
        return remainder_detail::remainderSeries(n, z);
    }
    const Number rest = expm1(z);
    switch (n) {
        case 1:
            return rest / z;
        case 2:
            return (rest - z) / (z * z);
        default:
            return (rest - z - 0.5 * z * z) / (z * z * z);
    }
}

// (e_2(-x) - e_2(-2x)) / x, x >= 0: 1/6 at x = 0. With it the eta^2 parts of
// A and S are eta^2 T^3 times it, and 2 eta^2 t^3 times it.
template <typename Number>
[[nodiscard]] Number doubledDecayRemainder(const Number& x) {
    // Near 0 both e_2 are 1/2 - x/6 ...: their difference is taken one order
    // down, as 2 e_3(-2x) - e_3(-x), which keeps all but about a bit.
    if (valueOf(x) <= 1.0) {
        return 2.0 * exponentialRemainder(3, -2.0 * x) - exponentialRemainder(3, -x);
    }
    return (exponentialRemainder(2, -x) - exponentialRemainder(2, -2.0 * x)) / x;
}

// (e_1(x) e_1(-x) - 1) / x^2 = 2 (cosh x - 1 - x^2/2) / x^4: 1/12 at x = 0.
template <typename Number>
[[nodiscard]] Number coshRemainder(const Number& x) {
    if (std::fabs(valueOf(x)) <= 1.0) {
        return remainder_detail::coshSeries(x);
    }
    return (exponentialRemainder(1, x) * exponentialRemainder(1, -x) - 1.0) / (x * x);
}

}  // namespace analytics
