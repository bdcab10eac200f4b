#pragma once

namespace analytics {

// libm's pow(v, 0.5), pow(k, 3), pow(k, 4) and pow(k, 5), bit for bit, at
// the cost of a square root or a few products. Each is formed exactly enough
// to tell where its exact value lies; where it is at least 1/32 ULP from a
// midpoint between two doubles libm returns the correctly rounded value,
// which is then the answer (analytics/exact_rounding.hpp derives the margin).
// Elsewhere, and outside their fast ranges (spreads in [2^-64, 2^64], k in
// [1/4, 1]: zeros, infinities, NaNs, negative and subnormal arguments
// included), they call libm's pow.
double exactRoot(double spread);
double exactCube(double k);
double exactFourthPower(double k);
double exactFifthPower(double k);

// Whether the forms above hand the argument to libm's pow.
bool rootTakesLibm(double spread);
bool cubeTakesLibm(double k);
bool fourthPowerTakesLibm(double k);
bool fifthPowerTakesLibm(double k);

}  // namespace analytics
