// Derivatives of the literal valuation, formed apart from the engine: the
// literal quantities at T (literal_quantities.hpp), differentiated by Richardson-
// extrapolated central differences, and the risk measures as their
// definitions read. Slow; for short schedules only.
#pragma once

#include <functional>

#include "literal_quantities.hpp"
#include "pricer/bond/bond_inputs.hpp"

namespace literal {

using pricer_bond::BondInputs;

// The default-free bond of the same schedule, its payments discounted with
// D(t_j) alone, and its -(dV/dr)/V and (d2V/dr2)/V in closed form
// (dD/dr = -B D).
double defaultFreeBondPrice(const BondInputs& record);
double defaultFreeRateDuration(const BondInputs& record);
double defaultFreeConvexity(const BondInputs& record);

// Central differences of f at x with steps h and h/2, extrapolated:
// (4 D(h/2) - D(h)) / 3, D(h) = (f(x + h) - f(x - h)) / (2 h).
double richardsonSlope(const std::function<double(double)>& f, double x, double h);

// The same for (f(x + h) - 2 f(x) + f(x - h)) / h^2.
double richardsonCurvature(const std::function<double(double)>& f, double x, double h);

// The measures of a bond's risk as they are defined.
double shortRateDv01(const BondInputs& record);       // (V(r - 1 bp) - V(r + 1 bp)) / 2
double cs01(const BondInputs& record);                // (V(s = -1 bp) - V(s = +1 bp)) / 2
double shortRateDuration(const BondInputs& record);   // -(dV/dr) / V
double spreadDuration(const BondInputs& record);      // -(dV/ds) / V at s = 0
double shortRateConvexity(const BondInputs& record);  // (d2V/dr2) / V

}  // namespace literal
