/*
 * Differentiates the two-factor default probabilities in each input by solving nudged copies of
 * the record and differencing the results. The base record is climbed first, because its frame,
 * its count of grids and its unclamped values are used by every difference after it. Seven first
 * differences follow, one per SlopeInput, and then a second difference in r with a wider step.
 * Differences are formed on the solved maturities and spread to the asked ones at the end. A stop
 * during any solve discards the whole result.
 */
#include "pricer/two_factor/two_factor_slopes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pricer/two_factor/grid_ladder.hpp"
#include "pricer/two_factor/survival_equation.hpp"

namespace pricer_two_factor {

namespace {

using pricer_model::CreditParams;

// Returns a reference so that a nudge writes straight into the caller's copy. The return after the
// switch is reached only by a value outside the enumeration.
double& field(CreditParams& p, SlopeInput input) {
    switch (input) {
        case SlopeInput::rho:
            return p.rho;
        case SlopeInput::sigma:
            return p.sigma;
        case SlopeInput::eta:
            return p.eta;
        case SlopeInput::beta:
            return p.beta;
        case SlopeInput::alpha:
            return p.alpha;
        case SlopeInput::r:
            return p.r;
        case SlopeInput::X:
            return p.X;
    }
    return p.rho;
}

// Steps scale with the input: sigma = 0.2 gives 2e-5. The floor of 0.01 keeps the step off zero,
// which the differences divide by: r = 0 gives 1e-6. For beta and X the step is a small part of
// the distance to the bound, so X = 1.5 moves by 5e-5 and stays above 1.
double stepFor(const CreditParams& p, SlopeInput input) {
    switch (input) {
        case SlopeInput::rho:
            return 1e-4;
        case SlopeInput::sigma:
            return 1e-4 * std::max(std::fabs(p.sigma), 0.01);
        case SlopeInput::eta:
            return 1e-4 * std::max(std::fabs(p.eta), 0.01);
        case SlopeInput::beta:
            return 1e-4 * p.beta;
        case SlopeInput::alpha:
            return 1e-4 * std::max(std::fabs(p.alpha), 0.01);
        case SlopeInput::r:
            return 1e-4 * std::max(std::fabs(p.r), 0.01);
        case SlopeInput::X:
            return 1e-4 * (p.X - 1.0);
    }
    return 0.0;
}

// The ladder's values of params nudged by offset in input, on the base's
// grids.
struct NudgedSolve {
    // Borrowed from twoFactorSlopes, whose locals and arguments outlive this object; it must not
    // be kept beyond that call.
    const CreditParams& base;
    std::span<const double> solved;
    const GridFrame& frame;
    int grids;
    std::stop_token stop;

    std::optional<std::vector<double>> at(SlopeInput input, double offset) const {
        CreditParams nudged = base;
        field(nudged, input) += offset;
        // The frame is set about the nudged record but derives from the base's, and the count of
        // grids is the base's too. A tolerance of 0 asks for more than a positive error estimate
        // can meet, so it does not cut the climb short of that count.
        const auto climb =
            climbGridLadder(nudged, solved, frameAbout(frame, nudged), 0.0, grids, stop);
        if (!climb) {
            return std::nullopt;
        }
        return climb->values;
    }
};

// Tries the nudge on a copy and asks hasSurvivalEquation, so the bounds of the equation are
// written in one place.
bool leavesEquation(const CreditParams& p, SlopeInput input, double offset) {
    CreditParams nudged = p;
    field(nudged, input) += offset;
    return !hasSurvivalEquation(nudged);
}

}  // namespace

std::optional<TwoFactorSlopes> twoFactorSlopes(const CreditParams& params,
                                               std::span<const double> maturities, double tolerance,
                                               std::stop_token stop) {
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    TwoFactorSlopes slopes;
    const std::vector<double> notSolved(maturities.size(), notANumber);
    for (auto& slope : slopes.slope) {
        slope = notSolved;
    }
    slopes.rateCurvature = notSolved;
    const std::vector<double> solved = solvedMaturities(maturities);
    if (!hasSurvivalEquation(params) || solved.empty()) {
        // Nothing is climbed here: the call supplies the outcome and NaN entries of the right
        // length, and the steps stay 0.
        const auto base = twoFactorDefaultProbabilities(params, maturities, tolerance, stop);
        if (!base) {
            return std::nullopt;
        }
        slopes.base = *base;
        return slopes;
    }
    // The base's own climb gives its answer and the unclamped centre of
    // every difference; the nudged records follow its grids.
    const GridFrame frame = gridFrameFor(params, solved.back());
    const auto centre = climbGridLadder(params, solved, frame, tolerance, 0, stop);
    if (!centre) {
        return std::nullopt;
    }
    slopes.base = probabilitiesOfClimb(maturities, solved, *centre);
    const NudgedSolve solve{params, solved, frame, centre->grids, stop};
    const std::vector<double>& middle = centre->values;
    // The cast relies on the enumerators running from 0 without gaps and on slopeInputCount
    // matching them; a new input also needs a case in field and in stepFor.
    for (int k = 0; k < slopeInputCount; ++k) {
        const auto input = static_cast<SlopeInput>(k);
        const double h = stepFor(params, input);
        slopes.step[static_cast<std::size_t>(k)] = h;
        std::vector<double> slope(solved.size());
        // At rho = 1 the step up to 1.0001 leaves the equation, so side is -1 and the points are
        // 0.9999 and 0.9998. At eta = 0 the step down leaves it, so side is 1 and the points are
        // 1e-6 and 2e-6.
        if (leavesEquation(params, input, h) || leavesEquation(params, input, -h)) {
            // Three points on the side that stays: -3 Q(0) + 4 Q(s h) - Q(2 s h).
            const double side = leavesEquation(params, input, h) ? -1.0 : 1.0;
            const auto near = solve.at(input, side * h);
            const auto far = solve.at(input, 2.0 * side * h);
            if (!near || !far) {
                return std::nullopt;
            }
            for (std::size_t j = 0; j < solved.size(); ++j) {
                // The leading side restores the sign on the downward side. If Q were the input
                // itself, side = -1 would make the bracket -2h, and -1 * -2h / 2h = 1, the right
                // slope.
                slope[j] = side * (-3.0 * middle[j] + 4.0 * (*near)[j] - (*far)[j]) / (2.0 * h);
            }
        } else {
            const auto up = solve.at(input, h);
            const auto down = solve.at(input, -h);
            if (!up || !down) {
                return std::nullopt;
            }
            for (std::size_t j = 0; j < solved.size(); ++j) {
                slope[j] = ((*up)[j] - (*down)[j]) / (2.0 * h);
            }
        }
        slopes.slope[static_cast<std::size_t>(k)] = valuesAtAsked(maturities, solved, slope);
    }
    // Dividing by h squared magnifies the solver's rounding, and a step ten times wider cuts that
    // a hundredfold: at r = 0.05, h is 5e-5 instead of 5e-6. No one-sided form is needed, as the
    // equation asks of r only that it be finite.
    const double h = 10.0 * stepFor(params, SlopeInput::r);
    const auto up = solve.at(SlopeInput::r, h);
    const auto down = solve.at(SlopeInput::r, -h);
    if (!up || !down) {
        return std::nullopt;
    }
    std::vector<double> curvature(solved.size());
    for (std::size_t j = 0; j < solved.size(); ++j) {
        curvature[j] = ((*up)[j] - 2.0 * middle[j] + (*down)[j]) / (h * h);
    }
    slopes.rateCurvature = valuesAtAsked(maturities, solved, curvature);
    return slopes;
}

}  // namespace pricer_two_factor
