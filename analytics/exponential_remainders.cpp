#include "analytics/exponential_remainders.hpp"

#include <cmath>

namespace analytics {

namespace {

// Beyond this the closed forms lose at most a few bits to their own
// differences; within it the series needs 25 terms: 2^25 n! / 27! < 2^-60.
constexpr double seriesReach = 2.0;
constexpr int seriesTerms = 25;

double factorial(int n) {
    double product = 1.0;
    for (int k = 2; k <= n; ++k) {
        product *= k;
    }
    return product;
}

// sum_{k>=0} z^k / (k + n)!, nested from the smallest term.
double remainderSeries(int n, double z) {
    double sum = 1.0;
    for (int k = seriesTerms; k >= 1; --k) {
        sum = 1.0 + z * sum / (n + k);
    }
    return sum / factorial(n);
}

}  // namespace

double exponentialRemainder(int n, double z) {
    if (std::fabs(z) <= seriesReach) {
        return remainderSeries(n, z);
    }
    const double rest = std::expm1(z);
    switch (n) {
        case 1:
            return rest / z;
        case 2:
            return (rest - z) / (z * z);
        default:
            return (rest - z - 0.5 * z * z) / (z * z * z);
    }
}

double doubledDecayRemainder(double x) {
    // Near 0 both e_2 are 1/2 - x/6 ...: their difference is taken one order
    // down, as 2 e_3(-2x) - e_3(-x), which keeps all but about a bit.
    if (x <= 1.0) {
        return 2.0 * exponentialRemainder(3, -2.0 * x) - exponentialRemainder(3, -x);
    }
    return (exponentialRemainder(2, -x) - exponentialRemainder(2, -2.0 * x)) / x;
}

double coshRemainder(double x) {
    if (std::fabs(x) <= 1.0) {
        // 2 sum_{m>=0} x^(2m) / (2m + 4)!
        const double square = x * x;
        double sum = 1.0;
        for (int m = 12; m >= 1; --m) {
            sum = 1.0 + square * sum / ((2.0 * m + 3.0) * (2.0 * m + 4.0));
        }
        return 2.0 * sum / 24.0;
    }
    return (exponentialRemainder(1, x) * exponentialRemainder(1, -x) - 1.0) / (x * x);
}

}  // namespace analytics
