#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/two_factor/grid_ladder.hpp"

namespace pricer_two_factor {

// Default probabilities of the model's own dynamics, from the survival
// equation in the log ratio and the rate (survival_equation.hpp), solved on
// a ladder of finer and finer grids (grid_ladder.hpp) until the estimated
// error of every probability is within the tolerance.

inline constexpr double defaultTolerance = 1e-5;
inline constexpr double leastTolerance = 1e-8;
inline constexpr double greatestTolerance = 1e-2;

enum class SolveOutcome {
    converged,
    // The finest grid's estimate is still above the tolerance: the values
    // and estimates are the finest grid's.
    toleranceNotMet,
    // The record has no such equation: sigma not positive, beta not
    // positive, |rho| above 1, eta negative, X not above 1, or a field that
    // is no number. Every value is NaN.
    outsideEquation,
};

struct TwoFactorProbabilities {
    // Entry i for maturities[i], within [0, 1].
    std::vector<double> defaultProbability;
    std::vector<double> errorEstimate;  // of the same entry, absolute
    SolveOutcome outcome = SolveOutcome::converged;
    int grids = 0;  // how many grids were solved
};

// params.T is ignored. Maturities may come in any order and repeat; a
// maturity that is not positive and finite gets NaN for both numbers. The
// same bits for the same record and maturities wherever and on however many
// threads it runs. Nothing once stop is requested.
[[nodiscard]] std::optional<TwoFactorProbabilities> twoFactorDefaultProbabilities(
    const pricer_model::CreditParams& params, std::span<const double> maturities,
    double tolerance = defaultTolerance, std::stop_token stop = {});

// A climb's answer at each asked maturity (solved as climbGridLadder took
// them), its outcome and its count of grids.
[[nodiscard]] TwoFactorProbabilities probabilitiesOfClimb(std::span<const double> maturities,
                                                          std::span<const double> solved,
                                                          const LadderClimb& climb);

// Whether the record has the survival equation the solver takes.
[[nodiscard]] bool hasSurvivalEquation(const pricer_model::CreditParams& params);

}  // namespace pricer_two_factor
