#include "analytics/discount_bond.hpp"

#include <limits>

namespace analytics {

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

}  // namespace

bool keepsLiteralDiscountFactor(ShortRateParams params, double T) {
    // beta <= 0 lies outside the model and keeps the formula's own result;
    // a NaN bound keeps it too.
    return !(params.beta > 0.0 && T > 0.0 && std::isfinite(T) &&
             literalExponentRounding(params, T) > closedFormTolerance);
}

}  // namespace analytics
