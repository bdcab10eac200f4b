#include "pricer/model/log_ratio_moments.hpp"

#include <limits>

namespace pricer_model {

namespace {

constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2.0;
constexpr double subnormalStep = std::numeric_limits<double>::denorm_min();

}  // namespace

LiteralMomentRounding literalMomentRoundingAt(const CreditParams& p, double t) {
    const double beta = p.beta;
    if (!(beta > 0.0) || !(t > 0.0) || !std::isfinite(t) || !std::isfinite(p.T)) {
        return {};
    }
    const double sigmaSquared = p.sigma * p.sigma;
    const double etaSquared = p.eta * p.eta;
    const double covariance = std::fabs(p.rho * p.sigma * p.eta);
    const double alpha = std::fabs(p.alpha);
    const double betaSquared = beta * beta;
    const double betaCubed = betaSquared * beta;
    const double h = 0.5 * etaSquared / betaCubed;
    const double varianceRounding =
        unitRoundoff * (t * (sigmaSquared + covariance / beta + etaSquared / betaSquared) +
                        (covariance / betaSquared + 2.0 * etaSquared / betaCubed) + h);
    const double growth = covariance / betaSquared + h;
    double meanRounding =
        unitRoundoff *
        (t * (alpha / beta + covariance / beta + etaSquared / betaSquared + 0.5 * sigmaSquared) +
         growth + (std::fabs(p.r) / beta + alpha / betaSquared + etaSquared / betaCubed) + h);
    if (std::exp(-beta * p.T) < std::numeric_limits<double>::min()) {
        // A subnormal exp(-beta T) carries an absolute error of up to its
        // step, which exp(beta t) multiplies up to the whole growth term;
        // past the largest double exp(beta t) makes that term inf, or NaN
        // (inf x 0) without growth, whatever its true size.
        const double growing = std::exp(beta * t);
        meanRounding =
            std::isinf(growing) ? growing : meanRounding + growth * growing * subnormalStep;
    }
    // t sigma^2 bounds S's scale from below: most records are settled here,
    // without the stable forms.
    const double spreadFloor = t * sigmaSquared;
    if (varianceRounding <= analytics::closedFormTolerance * spreadFloor &&
        meanRounding <= analytics::closedFormTolerance * std::sqrt(spreadFloor)) {
        return {};
    }
    return {.settled = false, .variance = varianceRounding, .mean = meanRounding};
}

bool keepsLiteralMoments(const CreditParams& p, double t) {
    const LiteralMomentRounding rounding = literalMomentRoundingAt(p, t);
    if (rounding.settled) {
        return true;
    }
    const auto shared = moments_detail::sharedRemaindersOf(p, t);
    const auto variance = moments_detail::stableVariance(p, t, shared);
    const auto mean = moments_detail::stableMean(p, t, shared);
    return !(rounding.variance > analytics::closedFormTolerance * variance.scale) &&
           !(rounding.mean >
             analytics::closedFormTolerance * std::max(std::sqrt(variance.scale), mean.scale));
}

}  // namespace pricer_model
