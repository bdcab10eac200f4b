#include "pricer/sensitivities/bond_risk.hpp"

#include <limits>

#include "number_text/field_number.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"

namespace pricer_sensitivities {

namespace {

// A full valuation by the engine: the bits of the bond_price quantity.
double bondPriceAt(const pricer_bond::BondInputs& record, std::stop_token stop) {
    return pricer_bond::bondPriceSum(record, pricer_bond::priceSchedule(record, stop), 0.0);
}

}  // namespace

BondRisk bondRisk(const pricer_bond::BondInputs& record, std::stop_token stop) {
    if (pricer_bond::checkSchedule(record)) {
        return unvaluedBondRisk();
    }
    return bondRiskOfAcceptedSchedule(record, stop);
}

BondRisk unvaluedBondRisk() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return BondRisk{nan, nan, nan, nan, nan, nan};
}

BondRisk bondRiskOfAcceptedSchedule(const pricer_bond::BondInputs& record, std::stop_token stop) {
    // r is the one direction, to second order; every other input is fixed.
    const auto seed = [&](double pricer_bond::BondInputs::*member) {
        return SecondOrder{record.*member, member == &pricer_bond::BondInputs::r ? 1.0 : 0.0, 0.0};
    };
    const BondValuation<SecondOrder> valuation = valueBondClaims<SecondOrder>(record, seed, stop);
    const SecondOrder V = pricer_bond::bondPriceSum(record, valuation.datePrices, 0.0);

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
    risk.dv01 = (bondPriceAt(lower, stop) - bondPriceAt(upper, stop)) / 2.0;
    risk.cs01 = (pricer_bond::bondPriceSum(record, prices, -basisPoint) -
                 pricer_bond::bondPriceSum(record, prices, basisPoint)) /
                2.0;
    risk.rateDuration = -V.slope / V.value;
    risk.spreadDuration = -bondPriceSpreadSlope(record, prices) / V.value;
    risk.convexity = V.curvature / V.value;
    return risk;
}

std::string_view riskCsvColumns() {
    return "bond_price,dv01,cs01,rate_duration,spread_duration,convexity";
}

std::string riskCsvFields(const BondRisk& risk) {
    std::string csv;
    for (const double value : {risk.bondPrice, risk.dv01, risk.cs01, risk.rateDuration,
                               risk.spreadDuration, risk.convexity}) {
        if (!csv.empty()) {
            csv += ',';
        }
        csv += number_text::fieldNumberText(value);
    }
    return csv;
}

}  // namespace pricer_sensitivities
