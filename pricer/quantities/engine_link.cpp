#include "pricer/quantities/engine_link.hpp"

#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/payment_schedule.hpp"
#include "pricer/engine/risky_claims.hpp"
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
