#include "analytics/exact_powers.hpp"

#include <cmath>
#include <cstdint>

#include "analytics/exact_rounding.hpp"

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
std::int64_t unclearPowers(double k, double& cube, double& fourth, double& fifth) {
    if (!isFastPowerBase(k)) {
        return 7;
    }
    return powersOfK<false>(k, cube, fourth, fifth);
}

}  // namespace

double exactRoot(double spread) {
    double root;
    return rootRoundsClearly<false>(spread, root) ? root : std::pow(spread, 0.5);
}

double exactCube(double k) {
    double cube, fourth, fifth;
    return (unclearPowers(k, cube, fourth, fifth) & 1) == 0 ? cube : std::pow(k, 3);
}

double exactFourthPower(double k) {
    double cube, fourth, fifth;
    return (unclearPowers(k, cube, fourth, fifth) & 2) == 0 ? fourth : std::pow(k, 4);
}

double exactFifthPower(double k) {
    double cube, fourth, fifth;
    return (unclearPowers(k, cube, fourth, fifth) & 4) == 0 ? fifth : std::pow(k, 5);
}

bool rootTakesLibm(double spread) {
    double root;
    return !rootRoundsClearly<false>(spread, root);
}

bool cubeTakesLibm(double k) {
    double cube, fourth, fifth;
    return (unclearPowers(k, cube, fourth, fifth) & 1) != 0;
}

bool fourthPowerTakesLibm(double k) {
    double cube, fourth, fifth;
    return (unclearPowers(k, cube, fourth, fifth) & 2) != 0;
}

bool fifthPowerTakesLibm(double k) {
    double cube, fourth, fifth;
    return (unclearPowers(k, cube, fourth, fifth) & 4) != 0;
}

}  // namespace analytics
