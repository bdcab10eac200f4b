#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/two_factor/survival_equation.hpp"

namespace pricer_two_factor {

// The ladder of grids one answer climbs: each finer than the one before by
// sqrt 2 in the log ratio, the rate and time. Two grids in a row give a
// Richardson extrapolation of the second-order scheme; the estimate is the
// change between two extrapolations in a row, so three grids are the fewest
// that can answer.
struct LadderClimb {
    std::vector<double> values;     // the last extrapolation, unclamped
    std::vector<double> estimates;  // of the same entries, absolute
    bool converged = false;         // every estimate within the tolerance
    int grids = 0;                  // how many grids were solved
};

// The distinct positive finite maturities, ascending.
[[nodiscard]] std::vector<double> solvedMaturities(std::span<const double> maturities);

// Climbs until every estimate is within tolerance, or to the finest grid;
// with grids > 0, exactly that many grids whatever the estimates (a nudged
// record follows its base's climb, so that a difference sees one scheme).
// solved ascends. Nothing once stop is requested.
[[nodiscard]] std::optional<LadderClimb> climbGridLadder(const pricer_model::CreditParams& params,
                                                         std::span<const double> solved,
                                                         const GridFrame& frame, double tolerance,
                                                         int grids, std::stop_token stop);

// values (entry j for solved[j]) at each asked maturity; NaN for one not
// solved.
[[nodiscard]] std::vector<double> valuesAtAsked(std::span<const double> asked,
                                                std::span<const double> solved,
                                                const std::vector<double>& values);

}  // namespace pricer_two_factor
