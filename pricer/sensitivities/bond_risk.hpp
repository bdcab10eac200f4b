#pragma once

#include <array>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/sensitivities/market_measures.hpp"

namespace pricer_sensitivities {

// One basis point, of the short rate and of the zero spread.
inline constexpr double basisPoint = 1e-4;

// The market's measures of a bond's rate and spread risk, V being the bond
// with principal 100 at the record's values and s a parallel zero spread
// that multiplies every date's risky price by exp(-s t):
struct BondRisk {
    double bondPrice = 0.0;           // V
    double shortRateDv01 = 0.0;       // (V(r - 1 bp) - V(r + 1 bp)) / 2, r the short rate today
    double cs01 = 0.0;                // (V(s = -1 bp) - V(s = +1 bp)) / 2
    double shortRateDuration = 0.0;   // -(dV/dr) / V
    double spreadDuration = 0.0;      // -(dV/ds) / V at s = 0
    double shortRateConvexity = 0.0;  // (d2V/dr2) / V
    MarketMeasures market;            // the yield, the Z-spread and what they give
};

// dV/dr and d2V/dr2 from one pass of second-order forward differentiation
// in r through the valuation; short_rate_dv01 from two full valuations at r -/+ 1 bp;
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

// The columns of a bond's risk, in their order, and the sixteen numbers in
// that order.
inline constexpr std::size_t riskColumnCount = 16;
[[nodiscard]] const std::array<std::string_view, riskColumnCount>& riskColumnNames();
[[nodiscard]] std::array<double, riskColumnCount> riskValues(const BondRisk& risk);

// "bond_price,accrued,clean_price,yield,z_spread_bp,short_rate_dv01,...",
// the names comma-separated without a newline, so a portfolio can put its
// columns around them.
[[nodiscard]] std::string_view riskCsvColumns();

// The sixteen numbers, comma-separated, shortest round-trip form, without a
// newline.
[[nodiscard]] std::string riskCsvFields(const BondRisk& risk);

}  // namespace pricer_sensitivities
