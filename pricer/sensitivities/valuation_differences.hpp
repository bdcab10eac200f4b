#pragma once

#include <stop_token>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/model_sensitivities.hpp"

namespace pricer_sensitivities {

// The figures where the engine values some claim in the stable forms of D, M
// and S, which the tangents do not follow: Richardson-extrapolated central
// differences of the engine's own quantities (steps h, h/2, h/4, error of
// order h^6). Each step is relative to the parameter's size: h = 1e-3 s for
// a slope and 3e-3 s for the curvature in r, with s = max(|x|, 1/T, beta)
// for r and alpha, max(beta, 1/T) for beta, max(|x|, 0.01) for eta and sigma
// and max(|x|, 0.1) for rho, X and omega: large enough that the rounding of
// the smallest step (a curvature divides it by h^2) and small enough that
// the truncation of the largest both stay well under 1e-7 relative. Where
// the step would take beta to half its value or below, the differences are
// one-sided upward (h to h/8, error of order h^4). omega enters the price
// linearly and Q not at all: dQ/domega is exactly 0. The values are the
// engine's bits; the figures the same on any number of threads; NaN where
// the engine's valuation is not finite. Once stop is requested the figures
// end early and are to be thrown away.
[[nodiscard]] ModelSensitivities differencedSensitivities(const pricer_bond::BondInputs& record,
                                                          std::stop_token stop = {});

// bondRisk's measures with rate_duration and convexity from those
// differences of the engine's bond price in r; dv01, cs01 and the spread
// duration as bondRisk forms them. Once stop is requested the figures end
// early and are to be thrown away.
[[nodiscard]] BondRisk differencedRisk(const pricer_bond::BondInputs& record,
                                       std::stop_token stop = {});

}  // namespace pricer_sensitivities
