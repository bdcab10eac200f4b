#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_sensitivities {

// One basis point, of the short rate and of the zero spread.
inline constexpr double basisPoint = 1e-4;

// The market's measures of a bond's rate and spread risk, V being the bond
// with principal 100 at the record's values and s a parallel zero spread
// that multiplies every date's risky price by exp(-s t):
struct BondRisk {
    double bondPrice = 0.0;       // V
    double dv01 = 0.0;            // (V(r - 1 bp) - V(r + 1 bp)) / 2, r the short rate today
    double cs01 = 0.0;            // (V(s = -1 bp) - V(s = +1 bp)) / 2
    double rateDuration = 0.0;    // -(dV/dr) / V
    double spreadDuration = 0.0;  // -(dV/ds) / V at s = 0
    double convexity = 0.0;       // (d2V/dr2) / V
};

// dV/dr and d2V/dr2 from one pass of second-order forward differentiation
// in r through the valuation; dv01 from two full valuations at r -/+ 1 bp;
// cs01 and the spread duration from the same dates' prices. The bits are
// the same on any number of threads. A refused schedule gives NaN. Once
// stop is requested the valuation ends early and its figures are to be
// thrown away.
[[nodiscard]] BondRisk bondRisk(const pricer_bond::BondInputs& record, std::stop_token stop = {});

// The same for a record whose schedule the caller has found the engine
// prices (pricer_bond::checkSchedule), so that one valuation checks it once;
// and what a refused one gives, NaN throughout.
[[nodiscard]] BondRisk unvaluedBondRisk();
[[nodiscard]] BondRisk bondRiskOfAcceptedSchedule(const pricer_bond::BondInputs& record,
                                                  std::stop_token stop = {});

// "bond_price,dv01,cs01,rate_duration,spread_duration,convexity", without
// a newline, so a portfolio can put its columns around it.
[[nodiscard]] std::string_view riskCsvColumns();

// The six numbers in that order, comma-separated, shortest round-trip form,
// without a newline.
[[nodiscard]] std::string riskCsvFields(const BondRisk& risk);

}  // namespace pricer_sensitivities
