#include "pricer/quantities/engine_link.hpp"

#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/payment_schedule.hpp"
#include "pricer/engine/risky_claims.hpp"
#include "pricer/engine/stoppable_claims.hpp"
#include "pricer/engine/term_structure.hpp"

namespace quantities {

Record initialRecord() {
    return pricer::initialPricerRecord();
}

namespace engine_link {

Claim claimAtMaturity(const Record& record) {
    const pricer::ClaimValue claim = pricer::valueClaim(pricer::creditParamsOf(record));
    return Claim{.defaultProbability = claim.defaultProbability,
                 .discountFactor = claim.discountFactor,
                 .riskyZeroPrice = claim.riskyZeroPrice,
                 .spreadBasisPoints = pricer::creditSpreadBasisPoints(claim)};
}

std::optional<std::vector<double>> spreadsAtMaturities(const Record& record,
                                                       std::span<const double> maturities,
                                                       std::stop_token stop) {
    std::vector<pricer::CreditParams> claims(maturities.size(), pricer::creditParamsOf(record));
    for (std::size_t k = 0; k < maturities.size(); ++k) {
        claims[k].T = maturities[k];
    }
    const auto values = pricer::valueClaims(claims, stop);
    if (!values) {
        return std::nullopt;
    }
    std::vector<double> spreads;
    spreads.reserve(values->size());
    for (const pricer::ClaimValue& claim : *values) {
        spreads.push_back(pricer::creditSpreadBasisPoints(claim));
    }
    return spreads;
}

std::vector<double> paymentDatePrices(const Record& record) {
    return pricer::priceSchedule(record);
}

std::optional<std::string> scheduleRefusal(const Record& record) {
    if (const auto refusal = pricer::checkSchedule(record)) {
        return refusal->message();
    }
    return std::nullopt;
}

}  // namespace engine_link

}  // namespace quantities
