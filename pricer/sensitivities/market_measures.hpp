#pragma once

// What a bond desk quotes beside the model's value: the yield to maturity
// and its durations, the Z-spread over the model's own default-free curve,
// and the loss if the issuer defaulted today. All are read off the bond's
// cash flows and its value; none changes the value.

#include <vector>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/quantities/market_quotes.hpp"

namespace pricer_sensitivities {

using pricer_quantities::BondCashFlow;
using pricer_quantities::yieldToMaturity;
using pricer_quantities::zSpread;

struct MarketMeasures {
    double accrued = 0.0;             // accrued coupon per 100 at the valuation date
    double cleanPrice = 0.0;          // bond_price - accrued
    double yield = 0.0;               // compounded paymentsPerYear times a year
    double zSpreadBasisPoints = 0.0;  // continuously compounded, over D(t)
    double modifiedDuration = 0.0;    // -(1/V) dV/dy
    double macaulayDuration = 0.0;    // (1/V) sum t_j cf_j (1 + y/ppy)^(-ppy t_j)
    double yieldDv01 = 0.0;           // -(dV/dy) 1e-4
    double yieldConvexity = 0.0;      // (1/V) d2V/dy2
    double zSpreadCs01 = 0.0;         // (V(s - 1 bp) - V(s + 1 bp)) / 2 on D(t)
    double jumpToDefault = 0.0;       // V - (1 - omega) sum cf_j D(t_j)
};

// The record's payments as the bond price sums them, one per payment date.
[[nodiscard]] std::vector<BondCashFlow> undatedCashFlows(const pricer_bond::BondInputs& record);

// Every measure of a bond worth bondPrice (dirty, per 100) with these cash
// flows, accrued and omega the fraction lost in default. Each is formed in
// one fixed order on the calling thread, so its bits never depend on the
// thread count.
[[nodiscard]] MarketMeasures marketMeasures(const std::vector<BondCashFlow>& flows,
                                            double bondPrice, double accrued,
                                            double paymentsPerYear, double omega);

}  // namespace pricer_sensitivities
