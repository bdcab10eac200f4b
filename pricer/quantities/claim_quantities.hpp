#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/quantities/record.hpp"

namespace pricer_quantities {

// The record's risky zero-coupon claim at its maturity T, each number the
// bits of the term structure's at T.
[[nodiscard]] double spreadBasisPoints(const Record& record);   // -10^4 ln(risky / D) / T
[[nodiscard]] double defaultProbability(const Record& record);  // Q(T)
[[nodiscard]] double riskyZeroPrice(const Record& record);      // D (1 - omega Q)

// spreadBasisPoints at each maturity in turn, all on all cores; nothing
// once stop is requested.
[[nodiscard]] std::optional<std::vector<double>> spreadCurve(const Record& record,
                                                             std::span<const double> maturities,
                                                             std::stop_token stop = {});

}  // namespace pricer_quantities
