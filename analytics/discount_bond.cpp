#include "analytics/discount_bond.hpp"

#include <cmath>

namespace analytics {

double bondB(double beta, double T) {
    return (1.0 - std::exp(-beta * T)) / beta;
}

double bondA(ShortRateParams params, double T) {
    const double beta = params.beta;
    const double alpha = params.alpha;
    const double etaSquared = std::pow(params.eta, 2);
    const double betaSquared = std::pow(beta, 2);
    const double betaCubed = std::pow(beta, 3);
    // The three terms are added in this order; 0.5 and 0.25 multiply eta^2
    // before the division, and the last exponent is (beta T) times -2.
    return (std::exp(-beta * T) - 1.0) * (etaSquared / betaCubed - alpha / betaSquared) +
           T * (0.5 * etaSquared / betaSquared - alpha / beta) -
           (std::exp(beta * T * -2.0) - 1.0) * (0.25 * etaSquared / betaCubed);
}

double discountFactor(ShortRateParams params, double T) {
    const double a = bondA(params, T);
    const double b = bondB(params.beta, T);
    return std::exp(a - b * params.r);
}

}  // namespace analytics
