/*
 * Differentiates the bond price, credit spread and default probability by all model parameters in
 * a single valuation, and writes the result as CSV. Each parameter enters as a number carrying its
 * own unit slope, so the quantities come out with their whole gradient. A refused schedule skips
 * the valuation and yields NaN everywhere.
 */
#include "pricer/sensitivities/model_sensitivities.hpp"

#include <limits>

#include "number_text/field_number.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"

namespace pricer_sensitivities {

namespace {

using Parameters = Tangent<modelParameterCount>;

QuantityValues notANumber() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return QuantityValues{nan, nan, nan};
}

}  // namespace

ModelSensitivities modelSensitivities(const pricer_bond::BondInputs& record, std::stop_token stop) {
    // A set result from checkSchedule means refusal; callers that have already checked go straight
    // to the function below.
    if (pricer_bond::checkSchedule(record)) {
        return unvaluedSensitivities();
    }
    return modelSensitivitiesOfAcceptedSchedule(record, stop);
}

ModelSensitivities unvaluedSensitivities() {
    ModelSensitivities result;
    result.values = notANumber();
    result.byParameter.fill(notANumber());
    return result;
}

ModelSensitivities modelSensitivitiesOfAcceptedSchedule(const pricer_bond::BondInputs& record,
                                                        std::stop_token stop) {
    ModelSensitivities result;
    // Each parameter is its own direction: its slope 1 there, 0 elsewhere.
    const auto seed = [&](double pricer_bond::BondInputs::*member) {
        Parameters number{record.*member, {}};
        // Inputs without an index, such as T and C, keep all slopes at 0 and so count as
        // constants.
        if (const auto k = parameterIndexOf(member)) {
            number.slope[*k] = 1.0;
        }
        return number;
    };
    const BondValuation<Parameters> valuation = valueBondClaims<Parameters>(record, seed, stop);
    // The price sums over all payment dates, while the spread and Q come from the claim at
    // maturity alone.
    const Parameters bondPrice = pricer_bond::bondPriceSum(record, valuation.datePrices, 0.0);
    const Parameters spread = pricer_model::creditSpreadBasisPoints(valuation.claimAtMaturity);
    const Parameters& Q = valuation.claimAtMaturity.defaultProbability;
    result.values = QuantityValues{bondPrice.value, spread.value, Q.value};
    // Regroups the slopes: each quantity holds one per parameter, whereas the result holds three
    // quantities per parameter.
    for (std::size_t k = 0; k < modelParameterCount; ++k) {
        result.byParameter[k] = QuantityValues{bondPrice.slope[k], spread.slope[k], Q.slope[k]};
    }
    return result;
}

std::string sensitivitiesCsvHeader() {
    return "parameter,bond_price,spread_bp,default_probability\n";
}

// Prefix and suffix are inserted as they are, so they must bring their own commas: prefix "7,"
// starts the first row with "7,r,".
std::string sensitivitiesCsvRows(const ModelSensitivities& sensitivities, std::string_view prefix,
                                 std::string_view suffix) {
    std::string csv;
    for (std::size_t k = 0; k < modelParameterCount; ++k) {
        const QuantityValues& row = sensitivities.byParameter[k];
        csv += prefix;
        csv += modelParameters[k].name;
        for (const double value : {row.bondPrice, row.spreadBasisPoints, row.defaultProbability}) {
            csv += ',';
            csv += number_text::fieldNumberText(value);
        }
        csv += suffix;
        csv += '\n';
    }
    return csv;
}

}  // namespace pricer_sensitivities
