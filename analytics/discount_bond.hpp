#pragma once

#include "analytics/short_rate_params.hpp"

namespace analytics {

// B(T) = (1 - exp(-beta T)) / beta.
double bondB(double beta, double T);

// A(T) of the zero-coupon bond; reads alpha, beta and eta.
double bondA(ShortRateParams params, double T);

// D(r, T) = exp(A(T) - B(T) r): A first, then B.
double discountFactor(ShortRateParams params, double T);

}  // namespace analytics
