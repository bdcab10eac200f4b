#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "pricer/bond/bond_price_sum.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_quantities {

// The principal the bond price is quoted on.
inline constexpr double quotedPrincipal = pricer_bond::quotedPrincipal;

// The record's coupon bond with principal 100: C / paymentsPerYear at every
// payment date t_j = j / paymentsPerYear and 100 at T when T is a payment
// date, each payment priced with its date's risky zero-coupon price times
// exp(-zeroSpread t_j), summed in date order as the secant passes sum them.
// The straight line V(x) of the secant passes at x = 100 when zeroSpread is
// 0. zeroSpread is a parallel zero spread per year (1 bp = 1e-4). NaN for a
// refused schedule. Once stop is requested the price is to be thrown away.
[[nodiscard]] double bondPrice(const Record& record, double zeroSpread = 0.0,
                               std::stop_token stop = {});

// Why the record's bond cannot be priced (a schedule too long), or nothing.
[[nodiscard]] std::optional<std::string> scheduleRefusal(const Record& record);

}  // namespace pricer_quantities
