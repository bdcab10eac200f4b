#pragma once

// What a desk quotes of a bond beside its price: its payments as cash flows,
// the yield to maturity and the Z-spread over the model's own default-free
// curve, and the record's clean price, yield and Z-spread as quantities.

#include <cstddef>
#include <stop_token>
#include <vector>

#include "pricer/quantities/record.hpp"

namespace pricer_quantities {

// One payment of the bond with principal 100.
struct BondCashFlow {
    double time = 0.0;         // model time t_j in years
    double amount = 0.0;       // per 100: the coupon, and the principal at maturity
    double defaultFree = 0.0;  // D(t_j) of the model's short rate
};

// The record's first dateCount payments as the bond price sums them:
// C / paymentsPerYear at every t_j = j / paymentsPerYear, and 100 more at T
// when T is a payment date, each with its D(t_j).
[[nodiscard]] std::vector<BondCashFlow> undatedCashFlows(const Record& record,
                                                         std::size_t dateCount);

// sum cf_j (1 + y/ppy)^(-ppy t_j) t_j^timePower (t_j + 1/ppy)^nextTimePower,
// in date order: the value at y, and with the powers its derivatives' sums.
[[nodiscard]] double yieldWeightedSum(const std::vector<BondCashFlow>& flows, double y,
                                      double paymentsPerYear, int timePower, int nextTimePower);

// y with sum cf_j (1 + y/ppy)^(-ppy t_j) = price, to adjacent doubles; NaN
// when no y gives the price (no payments, a price not above 0, not a number).
[[nodiscard]] double yieldToMaturity(const std::vector<BondCashFlow>& flows, double price,
                                     double paymentsPerYear);

// s with sum cf_j D(t_j) exp(-s t_j) = price, to adjacent doubles; NaN when
// no s gives it.
[[nodiscard]] double zSpread(const std::vector<BondCashFlow>& flows, double price);

// sum cf_j D(t_j) exp(-s t_j), in date order.
[[nodiscard]] double zSpreadValue(const std::vector<BondCashFlow>& flows, double s);

// The record's bond as a desk quotes it, undated: its clean price (its
// bond_price, nothing having accrued at time 0, a coupon date), its yield
// and its Z-spread in bp. NaN for a refused schedule.
[[nodiscard]] double cleanPrice(const Record& record, std::stop_token stop = {});
[[nodiscard]] double yieldQuote(const Record& record, std::stop_token stop = {});
[[nodiscard]] double zSpreadBasisPoints(const Record& record, std::stop_token stop = {});

}  // namespace pricer_quantities
