#include "analytics/discount_bond.hpp"

#include <cmath>
#include <limits>

#include "analytics/exponential_remainders.hpp"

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

namespace {

constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2.0;

// The literal exponent A - B r rounds each of its four products of a
// coefficient and an exponential difference to within a unit of the
// coefficient: exp(-beta T) is within 2^-53 of itself, and below 1.
double literalExponentRounding(ShortRateParams params, double T) {
    const double beta = params.beta;
    const double etaSquared = params.eta * params.eta;
    const double alpha = std::fabs(params.alpha);
    return unitRoundoff * (etaSquared / (beta * beta * beta) + alpha / (beta * beta) +
                           T * (0.5 * etaSquared / (beta * beta) + alpha / beta) +
                           0.25 * etaSquared / (beta * beta * beta) + std::fabs(params.r) / beta);
}

// A - B r = -alpha T^2 e_2(-beta T) + eta^2 T^3 g(beta T) - r T e_1(-beta T).
double stableExponent(ShortRateParams params, double T) {
    const double y = params.beta * T;
    const double etaSquared = params.eta * params.eta;
    const double a = -params.alpha * (T * T) * exponentialRemainder(2, -y) +
                     etaSquared * (T * T * T) * doubledDecayRemainder(y);
    const double b = T * exponentialRemainder(1, -y);
    return a - b * params.r;
}

}  // namespace

bool keepsLiteralDiscountFactor(ShortRateParams params, double T) {
    // beta <= 0 lies outside the model and keeps the formula's own result;
    // a NaN bound keeps it too.
    return !(params.beta > 0.0 && T > 0.0 && std::isfinite(T) &&
             literalExponentRounding(params, T) > closedFormTolerance);
}

double discountFactor(ShortRateParams params, double T) {
    const double a = bondA(params, T);
    const double b = bondB(params.beta, T);
    const double literal = std::exp(a - b * params.r);
    if (!keepsLiteralDiscountFactor(params, T)) {
        return std::exp(stableExponent(params, T));
    }
    return literal;
}

}  // namespace analytics
