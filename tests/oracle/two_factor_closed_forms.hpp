// Closed forms that hold under the model's stated dynamics, for checking the
// two-factor solver: written from the Gaussian algebra alone, in long double,
// and sharing nothing with the solver.
#pragma once

#include "pricer/model/credit_params.hpp"

namespace literal {

// The probability that a Brownian motion with drift mu and volatility sigma,
// started at x0 > 0, reaches 0 by T: the first passage of the log ratio when
// the rate is constant (eta 0 and r = alpha / beta).
double firstPassageAtConstantRate(double x0, double mu, double sigma, double T);

// The probability, under the T-forward measure, that the log ratio ends
// below 0 at T with no threshold on the way:
// E[exp(-int r) 1{x_T < 0}] / E[exp(-int r)], from the joint normal law of
// x_T and int r. Its variance is the dynamics' own, with 2 rho sigma eta B.
double forwardProbabilityOfEndingBelowThreshold(const pricer_model::CreditParams& p, double T);

}  // namespace literal
