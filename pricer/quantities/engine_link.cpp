/*
 * Translates between the quantities' types and the engine's. Record and field calls are passed
 * straight on, claims are copied into the local Claim or reduced to spreads, and a bond is priced
 * in two steps: first its schedule's date prices, then their sum. The two bond functions do not
 * ask for the refusal themselves, so their callers ask scheduleRefusal first.
 */
#include "pricer/quantities/engine_link.hpp"
#include "pricer/quantities/record_fields.hpp"

#include "pricer/bond/bond_price_sum.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/bond/record_claims.hpp"
#include "pricer/bond/record_fields.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/model/many_claims.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/model/term_structure.hpp"

namespace pricer_quantities {

Record initialRecord() {
    return pricer_bond::initialBondInputs();
}

std::span<const RecordField> recordFields() {
    return pricer_bond::recordFields();
}

const RecordField* recordFieldNamed(std::string_view name) {
    return pricer_bond::findRecordField(name);
}

namespace engine_link {

Claim claimAtMaturity(const Record& record) {
    const pricer_model::ClaimValue claim = pricer_bond::recordClaimAtMaturity(record);
    return Claim{.defaultProbability = claim.defaultProbability,
                 .discountFactor = claim.discountFactor,
                 .riskyZeroPrice = claim.riskyZeroPrice,
                 .spreadBasisPoints = pricer_model::creditSpreadBasisPoints(claim)};
}

std::optional<std::vector<double>> spreadsAtMaturities(const Record& record,
                                                       std::span<const double> maturities,
                                                       std::stop_token stop) {
    const auto values = pricer_bond::recordClaimsAtMaturities(record, maturities, stop);
    // Passed on as nothing rather than as an empty vector, so a stopped run cannot be taken for a
    // finished curve.
    if (!values) {
        return std::nullopt;
    }
    std::vector<double> spreads;
    spreads.reserve(values->size());
    for (const pricer_model::ClaimValue& claim : *values) {
        spreads.push_back(pricer_model::creditSpreadBasisPoints(claim));
    }
    return spreads;
}

double bondPrice(const Record& record, double zeroSpread, std::stop_token stop) {
    // zeroSpread enters in the sum alone; the date prices are formed without it.
    return pricer_bond::bondPriceSum(record, pricer_bond::priceSchedule(record, stop), zeroSpread);
}

PricedDates pricedDates(const Record& record, std::stop_token stop) {
    // The sum reads the prices already stored here, so the bond price starts at 0 and is filled in
    // by the next statement.
    PricedDates priced{pricer_bond::priceSchedule(record, stop), 0.0};
    priced.bondPrice = pricer_bond::bondPriceSum(record, priced.prices, 0.0);
    return priced;
}

std::optional<std::string> scheduleRefusal(const Record& record) {
    return pricer_checks::scheduleRefusalText(record);
}

}  // namespace engine_link

}  // namespace pricer_quantities
