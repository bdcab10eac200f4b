#include "analytics/exact_powers.hpp"

#include <cmath>
#include <cstdint>

#include "analytics/exact_rounding.hpp"
#include "analytics/libm_calls.hpp"

namespace analytics {

namespace {

using exact_rounding::powersOfK;
using exact_rounding::rootRoundsClearly;

// Where the powers' tails stay far from the subnormal range and libm's error
// within the margin's bound (|5 ln k| < 7).
bool isFastPowerBase(double k) {
    return k >= 0.25 && k <= 1.0;
}

// Dekker's products here: the same bits as the fused form, on any x86-64.
std::int64_t unclearPowers(double k, double (&power)[3]) {
    if (!isFastPowerBase(k)) {
        return 7;
    }
    double other[3];
    return powersOfK<false>(k, power, other);
}

double exactPower(double k, int n) {
    double power[3];
    return (unclearPowers(k, power) >> (n - 3) & 1) == 0 ? power[n - 3] : libm_calls::pow(k, n);
}

bool powerTakesLibm(double k, int n) {
    double power[3];
    return (unclearPowers(k, power) >> (n - 3) & 1) != 0;
}

}  // namespace

double exactRoot(double spread) {
    double root;
    double other;
    return rootRoundsClearly<false>(spread, root, other) ? root : libm_calls::pow(spread, 0.5);
}

double exactCube(double k) {
    return exactPower(k, 3);
}

double exactFourthPower(double k) {
    return exactPower(k, 4);
}

double exactFifthPower(double k) {
    return exactPower(k, 5);
}

bool rootTakesLibm(double spread) {
    double root;
    double other;
    return !rootRoundsClearly<false>(spread, root, other);
}

bool cubeTakesLibm(double k) {
    return powerTakesLibm(k, 3);
}

bool fourthPowerTakesLibm(double k) {
    return powerTakesLibm(k, 4);
}

bool fifthPowerTakesLibm(double k) {
    return powerTakesLibm(k, 5);
}

}  // namespace analytics
