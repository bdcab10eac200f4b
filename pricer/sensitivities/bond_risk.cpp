/*
 * Computes a bond's price with its short-rate, spread and market measures, and lays them out as
 * named CSV columns. One pass with derivative-carrying numbers gives the price and its first two
 * derivatives in r, and the date prices of that pass are reused for the spread measures; the
 * short-rate DV01 values the bond twice more. bondRisk checks the schedule first, while
 * bondRiskOfAcceptedSchedule relies on its caller having done so.
 */
#include "pricer/sensitivities/bond_risk.hpp"

#include <limits>

#include "number_text/field_number.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"

namespace pricer_sensitivities {

namespace {

// A full valuation by the engine: the bits of the bond_price quantity. At
// auto steps the dates take the levels of levelsOf's, so that a basis point
// of r never changes ladder.
double bondPriceAt(const pricer_bond::BondInputs& record, const pricer_bond::BondInputs& levelsOf,
                   std::stop_token stop) {
    // A fixed step count has no ladder to hold still, so levelsOf is not needed here.
    if (record.seriesSteps != pricer_model::autoSeriesSteps) {
        return pricer_bond::bondPriceSum(record, pricer_bond::priceSchedule(record, stop), 0.0);
    }
    // Plain values without derivative parts, since only the price is wanted.
    const auto seed = [&](double pricer_bond::BondInputs::*member) { return record.*member; };
    return pricer_bond::bondPriceSum(
        record, valueBondClaims<double>(record, seed, stop, &levelsOf).datePrices, 0.0);
}

}  // namespace

BondRisk bondRisk(const pricer_bond::BondInputs& record, std::stop_token stop) {
    // A refused schedule must not reach the valuation, which relies on its caller to have turned
    // it away.
    if (pricer_bond::checkSchedule(record)) {
        return unvaluedBondRisk();
    }
    return bondRiskOfAcceptedSchedule(record, stop);
}

// NaN rather than 0, so that a refused bond cannot be taken for one with no value or no risk.
BondRisk unvaluedBondRisk() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return BondRisk{nan,
                    nan,
                    nan,
                    nan,
                    nan,
                    nan,
                    MarketMeasures{nan, nan, nan, nan, nan, nan, nan, nan, nan, nan}};
}

BondRisk bondRiskOfAcceptedSchedule(const pricer_bond::BondInputs& record, std::stop_token stop) {
    // r is the one direction, to second order; every other input is fixed.
    const auto seed = [&](double pricer_bond::BondInputs::*member) {
        // The parts are value, slope and curvature. r starts with slope 1 and the other inputs
        // with slope 0, so the derivatives that come out are those in r alone.
        return SecondOrder{record.*member, member == &pricer_bond::BondInputs::r ? 1.0 : 0.0, 0.0};
    };
    const BondValuation<SecondOrder> valuation = valueBondClaims<SecondOrder>(record, seed, stop);
    const SecondOrder V = pricer_bond::bondPriceSum(record, valuation.datePrices, 0.0);

    // Plain values let the spread figures be summed without carrying derivatives or valuing a
    // claim again.
    std::vector<double> prices(valuation.datePrices.size());
    for (std::size_t j = 0; j < prices.size(); ++j) {
        prices[j] = valuation.datePrices[j].value;
    }
    pricer_bond::BondInputs lower = record;
    lower.r = record.r - basisPoint;
    pricer_bond::BondInputs upper = record;
    upper.r = record.r + basisPoint;

    BondRisk risk;
    risk.bondPrice = V.value;
    // Passing the unmoved record as levelsOf gives both valuations the same levels at auto steps,
    // so the difference reflects r alone. Prices of 100.04 and 99.96 give 0.04; the halving is
    // needed because the two rates lie two basis points apart.
    risk.shortRateDv01 = (bondPriceAt(lower, record, stop) - bondPriceAt(upper, record, stop)) / 2.0;
    // The spread enters only where the dates' prices are summed, so cs01 takes two more sums and
    // no new valuation.
    risk.cs01 = (pricer_bond::bondPriceSum(record, prices, -basisPoint) -
                 pricer_bond::bondPriceSum(record, prices, basisPoint)) /
                2.0;
    // A slope of -400 at a price of 100 gives a duration of 4.
    risk.shortRateDuration = -V.slope / V.value;
    risk.spreadDuration = -bondPriceSpreadSlope(record, prices) / V.value;
    risk.shortRateConvexity = V.curvature / V.value;
    // An undated bond's time 0 is a coupon date: nothing has accrued.
    risk.market = marketMeasures(undatedCashFlows(record), risk.bondPrice, 0.0,
                                 record.paymentsPerYear, record.omega);
    return risk;
}

const std::array<std::string_view, riskColumnCount>& riskColumnNames() {
    // The order must match riskValues entry for entry: a swap in just one of them would still
    // compile and would mislabel figures. scenarioMode finds its price column by the text
    // "bond_price", so that name cannot change alone.
    static constexpr std::array<std::string_view, riskColumnCount> names{"bond_price",
                                                                         "accrued",
                                                                         "clean_price",
                                                                         "yield",
                                                                         "z_spread_bp",
                                                                         "short_rate_dv01",
                                                                         "cs01",
                                                                         "short_rate_duration",
                                                                         "spread_duration",
                                                                         "short_rate_convexity",
                                                                         "modified_duration",
                                                                         "macaulay_duration",
                                                                         "yield_dv01",
                                                                         "yield_convexity",
                                                                         "z_spread_cs01",
                                                                         "jump_to_default"};
    return names;
}

std::array<double, riskColumnCount> riskValues(const BondRisk& risk) {
    const MarketMeasures& market = risk.market;
    return {risk.bondPrice,
            market.accrued,
            market.cleanPrice,
            market.yield,
            market.zSpreadBasisPoints,
            risk.shortRateDv01,
            risk.cs01,
            risk.shortRateDuration,
            risk.spreadDuration,
            risk.shortRateConvexity,
            market.modifiedDuration,
            market.macaulayDuration,
            market.yieldDv01,
            market.yieldConvexity,
            market.zSpreadCs01,
            market.jumpToDefault};
}

std::string_view riskCsvColumns() {
    // Built once on first use and kept, because the returned view points into it.
    static const std::string columns = [] {
        std::string joined;
        for (const std::string_view name : riskColumnNames()) {
            if (!joined.empty()) {
                joined += ',';
            }
            joined += name;
        }
        return joined;
    }();
    return columns;
}

std::string riskCsvFields(const BondRisk& risk) {
    std::string csv;
    for (const double value : riskValues(risk)) {
        // The text is empty only before the first field, which keeps a comma from leading the
        // line.
        if (!csv.empty()) {
            csv += ',';
        }
        csv += number_text::fieldNumberText(value);
    }
    return csv;
}

}  // namespace pricer_sensitivities
