#pragma once

// The price of the record's coupon bond with principal 100 from the prices
// of its payment dates, over any kind of number (analytics/number_kinds.hpp):
// the one sum that the quantities, the portfolio modes and the sensitivities
// all read.

#include <cmath>
#include <cstddef>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_bond {

// The principal the bond price is quoted on.
inline constexpr double quotedPrincipal = 100.0;

// t_j = j / paymentsPerYear.
inline double paymentDate(const BondInputs& record, std::size_t j) {
    return static_cast<double>(j) / record.paymentsPerYear;
}

// C / paymentsPerYear at every payment date t_j (entry j of datePrices, entry
// 0 unused) and 100 at T when T is a payment date, each payment priced with
// its date's risky zero-coupon price times exp(-zeroSpread t_j), summed in
// date order as the secant passes sum them. zeroSpread is a parallel zero
// spread per year (1 bp = 1e-4).
template <typename Number>
Number bondPriceSum(const BondInputs& record, const std::vector<Number>& datePrices,
                    double zeroSpread) {
    const double N = record.paymentsPerYear * record.T;
    Number V{};
    for (std::size_t j = 1; j < datePrices.size(); ++j) {
        const double t = paymentDate(record, j);
        const Number price = datePrices[j] * std::exp(-zeroSpread * t);
        V = price * (1.0 / record.paymentsPerYear) * record.C + V;
        if (N == static_cast<double>(j)) {
            V = price * quotedPrincipal + V;
        }
    }
    return V;
}

}  // namespace pricer_bond
