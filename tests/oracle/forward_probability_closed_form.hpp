// The probability, under the T-forward measure, that the log ratio ends
// below 0 at T with no threshold on the way, E[exp(-int r) 1{x_T < 0}] /
// E[exp(-int r)], from the joint normal law of x_T and int r under the
// model's stated dynamics: written from the Gaussian algebra alone, in long
// double, for checking the two-factor solver. Its variance is the dynamics'
// own, with 2 rho sigma eta B.
#pragma once

#include "pricer/model/credit_params.hpp"

namespace oracle {

[[nodiscard]] double forwardProbabilityOfEndingBelowThreshold(const pricer_model::CreditParams& p,
                                                              double T);

}  // namespace oracle
