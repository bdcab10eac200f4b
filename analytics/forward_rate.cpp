#include "analytics/forward_rate.hpp"

#include <cmath>

namespace analytics {

double forwardRate(ShortRateParams params, double t) {
    const double beta = params.beta;
    const double decay = std::exp(-beta * t);
    const double unreverted = 1.0 - decay;
    // Grouped around 1 - e^(-beta t), which stays small where beta t is:
    // the terms do not cancel as the derivative of A's grouping would.
    return params.r * decay + params.alpha / beta * unreverted -
           0.5 * std::pow(params.eta, 2) / std::pow(beta, 2) * std::pow(unreverted, 2);
}

}  // namespace analytics
