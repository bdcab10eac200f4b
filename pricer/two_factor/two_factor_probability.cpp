/*
 * Answers one record's default probabilities at several maturities with a single climb of the grid
 * ladder. The record is checked first, the maturities are reduced to the ones to solve, and
 * probabilitiesOfClimb spreads the climb's answers back over the maturities as asked. An empty
 * optional means the solve was stopped; a record or maturity without an answer shows as NaN
 * instead.
 */
#include "pricer/two_factor/two_factor_probability.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "pricer/two_factor/grid_ladder.hpp"
#include "pricer/two_factor/survival_equation.hpp"

namespace pricer_two_factor {

using pricer_model::CreditParams;

// The finiteness test comes first because an infinite sigma, beta, eta or X would pass the
// comparisons below. The bounds eta = 0 and |rho| = 1 are allowed, X = 1 is not.
bool hasSurvivalEquation(const CreditParams& p) {
    const std::array<double, 7> fields{p.rho, p.sigma, p.eta, p.beta, p.alpha, p.r, p.X};
    if (!std::all_of(fields.begin(), fields.end(), [](double v) { return std::isfinite(v); })) {
        return false;
    }
    return p.sigma > 0.0 && p.beta > 0.0 && p.eta >= 0.0 && std::fabs(p.rho) <= 1.0 && p.X > 1.0;
}

std::optional<TwoFactorProbabilities> twoFactorDefaultProbabilities(
    const CreditParams& params, std::span<const double> maturities, double tolerance,
    std::stop_token stop) {
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    TwoFactorProbabilities result;
    result.defaultProbability.assign(maturities.size(), notANumber);
    result.errorEstimate.assign(maturities.size(), notANumber);
    if (!hasSurvivalEquation(params)) {
        result.outcome = SolveOutcome::outsideEquation;
        return result;
    }
    // One solve serves every maturity: the distinct ones, ascending.
    const std::vector<double> solved = solvedMaturities(maturities);
    // Without a usable maturity there is no solved.back() to size the grid frame by, so the NaN
    // entries are returned as they are.
    if (solved.empty()) {
        return result;
    }
    const auto climb =
        climbGridLadder(params, solved, gridFrameFor(params, solved.back()), tolerance, 0, stop);
    if (!climb) {
        return std::nullopt;
    }
    return probabilitiesOfClimb(maturities, solved, *climb);
}

// Clamps its own copy and leaves climb.values alone, since twoFactorSlopes takes differences of
// those and a clamp would flatten them near 0 and 1.
TwoFactorProbabilities probabilitiesOfClimb(std::span<const double> maturities,
                                            std::span<const double> solved,
                                            const LadderClimb& climb) {
    TwoFactorProbabilities result;
    result.grids = climb.grids;
    result.outcome = climb.converged ? SolveOutcome::converged : SolveOutcome::toleranceNotMet;
    result.defaultProbability = valuesAtAsked(maturities, solved, climb.values);
    // The extrapolation may overshoot 0 or 1 by rounding's few units, well
    // within its estimate: a probability is told as one.
    for (double& probability : result.defaultProbability) {
        probability = std::clamp(probability, 0.0, 1.0);
    }
    result.errorEstimate = valuesAtAsked(maturities, solved, climb.estimates);
    return result;
}

}  // namespace pricer_two_factor
