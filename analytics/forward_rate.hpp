#pragma once

#include "analytics/short_rate_params.hpp"

namespace analytics {

// The instantaneous forward rate -d ln D(r, t) / dt of the short-rate model,
// the derivative of the closed form of D rather than a difference of
// factors: r e^(-beta t) + (alpha / beta)(1 - e^(-beta t))
// - (eta^2 / (2 beta^2))(1 - e^(-beta t))^2. It is r at t = 0 and tends to
// alpha / beta - eta^2 / (2 beta^2). beta = 0 gives NaN, as D does.
[[nodiscard]] double forwardRate(ShortRateParams params, double t);

}  // namespace analytics
