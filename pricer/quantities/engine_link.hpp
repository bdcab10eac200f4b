// The few engine calls the quantities are built on, in one place, so that a
// change of the engine's layout is met here alone.
#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "pricer/quantities/record.hpp"

namespace pricer_quantities::engine_link {

// The record's risky zero-coupon claim at its maturity T.
struct Claim {
    double defaultProbability = 0.0;  // Q
    double discountFactor = 0.0;      // D
    double riskyZeroPrice = 0.0;      // D - Q D omega
    double spreadBasisPoints = 0.0;   // -10^4 ln(riskyZeroPrice / D) / T
};

[[nodiscard]] Claim claimAtMaturity(const Record& record);

// The claim's spread at each maturity, record.T replaced by each in turn,
// valued on all cores with the bits of claimAtMaturity; nothing once stop is
// requested.
[[nodiscard]] std::optional<std::vector<double>> spreadsAtMaturities(
    const Record& record, std::span<const double> maturities, std::stop_token stop);

// The risky zero-coupon price of every payment date j = 1 ... n in entry j
// (entry 0 unused), dates priced on all cores with the bits of one at a time.
// Once stop is requested no further date is priced, and the prices are to be
// thrown away.
[[nodiscard]] std::vector<double> paymentDatePrices(const Record& record,
                                                    std::stop_token stop = {});

// The engine's refusal of a schedule too long to price, in its own words.
[[nodiscard]] std::optional<std::string> scheduleRefusal(const Record& record);

}  // namespace pricer_quantities::engine_link
