#include "pricer/model/log_ratio_moments.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analytics/discount_bond.hpp"
#include "analytics/exponential_remainders.hpp"

namespace pricer_model {

namespace {

using analytics::closedFormTolerance;
using analytics::coshRemainder;
using analytics::doubledDecayRemainder;
using analytics::exponentialRemainder;

constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2.0;
constexpr double subnormalStep = std::numeric_limits<double>::denorm_min();

// A value and the sum of its terms' magnitudes.
struct StableForm {
    double value;
    double scale;
};

// S = t sigma^2 + rho sigma eta t^2 e_2(-beta t) + 2 eta^2 t^3 g(beta t).
StableForm stableVariance(const CreditParams& p, double t) {
    const double x = p.beta * t;
    const double spread = t * (p.sigma * p.sigma);
    const double covariance = p.rho * p.sigma * p.eta * (t * t) * exponentialRemainder(2, -x);
    const double rate = 2.0 * (p.eta * p.eta) * (t * t * t) * doubledDecayRemainder(x);
    return {spread + covariance + rate, spread + std::fabs(covariance) + std::fabs(rate)};
}

// M = -sigma^2 t / 2 + alpha t^2 e_2(-x) + r B(t) + rho sigma eta m_1 + eta^2 m_2
// with x = beta t, y = beta T. Below y = 1, m_1 and m_2 are taken in the
// remainders; their limits are t (t/2 - T) and t^2 (t/6 - T/2). From y = 1 on
// their brackets no longer cancel, and exp(beta (t - T)) stands for
// exp(beta t) exp(-beta T), which overflows past beta t = 709.
StableForm stableMean(const CreditParams& p, double t) {
    const double beta = p.beta;
    const double T = p.T;
    const double x = beta * t;
    const double y = beta * T;
    double m1 = 0.0;
    double m2 = 0.0;
    if (y < 1.0) {
        const double toMaturity = exponentialRemainder(1, -y);
        m1 = t * (t * exponentialRemainder(2, x) - T * exponentialRemainder(1, x) * toMaturity);
        m2 = (t * t) * (-0.5 * T * toMaturity + 0.5 * std::exp(-y) * x * t * coshRemainder(x) +
                        t * exponentialRemainder(3, -x));
    } else {
        const double decayToMaturity = std::exp(beta * (t - T));
        const double unreverted = -std::expm1(-x);
        const double settled = (x * x) * exponentialRemainder(2, -x);
        m1 = (decayToMaturity * unreverted - x) / (beta * beta);
        m2 = (0.5 * decayToMaturity * (unreverted * unreverted) - settled) / (beta * beta * beta);
    }
    const double drift = -0.5 * (p.sigma * p.sigma) * t;
    const double level = p.alpha * (t * t) * exponentialRemainder(2, -x);
    const double start = p.r * t * exponentialRemainder(1, -x);
    const double covariance = p.rho * p.sigma * p.eta * m1;
    const double rate = (p.eta * p.eta) * m2;
    return {drift + level + start + covariance + rate, std::fabs(drift) + std::fabs(level) +
                                                           std::fabs(start) +
                                                           std::fabs(covariance) + std::fabs(rate)};
}

// Which literal values stay at t, and the stable ones where they do not.
struct MomentForms {
    bool literalMean = true;
    bool literalVariance = true;
    LogRatioMoments stable{};
};

MomentForms momentFormsAt(const CreditParams& p, double t) {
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
    if (varianceRounding <= closedFormTolerance * spreadFloor &&
        meanRounding <= closedFormTolerance * std::sqrt(spreadFloor)) {
        return {};
    }
    const StableForm variance = stableVariance(p, t);
    const StableForm mean = stableMean(p, t);
    const bool keepVariance = !(varianceRounding > closedFormTolerance * variance.scale);
    const bool keepMean =
        !(meanRounding > closedFormTolerance * std::max(std::sqrt(variance.scale), mean.scale));
    return {keepMean, keepVariance, {mean.value, variance.value}};
}

}  // namespace

LogRatioMoments logRatioMomentsAt(const CreditParams& p, double t, LogRatioMoments literal) {
    const MomentForms forms = momentFormsAt(p, t);
    return {forms.literalMean ? literal.mean : forms.stable.mean,
            forms.literalVariance ? literal.variance : forms.stable.variance};
}

bool keepsLiteralMoments(const CreditParams& p, double t) {
    const MomentForms forms = momentFormsAt(p, t);
    return forms.literalMean && forms.literalVariance;
}

}  // namespace pricer_model
