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

// The coupon bond with principal 100: every payment date priced on all
// cores with the bits of one at a time, summed by the engine's one
// bond-price sum, each payment's price times exp(-zeroSpread t_j). Once stop
// is requested no further date is priced, and the price is to be thrown away.
[[nodiscard]] double bondPrice(const Record& record, double zeroSpread, std::stop_token stop = {});

// The same bond's payment-date prices (entry j for date j, entry 0 unused)
// and its price at no spread, from one pricing of its dates.
struct PricedDates {
    std::vector<double> prices;
    double bondPrice = 0.0;
};
[[nodiscard]] PricedDates pricedDates(const Record& record, std::stop_token stop = {});

// The engine's refusal of a schedule too long to price, in its own words.
[[nodiscard]] std::optional<std::string> scheduleRefusal(const Record& record);

}  // namespace pricer_quantities::engine_link
