/*
 * Each single figure is one member read from a claim valued afresh at T, so asking for all three
 * values that claim three times. The curve is passed on as it comes, its empty result after a stop
 * included.
 */
#include "pricer/quantities/claim_quantities.hpp"

#include "pricer/quantities/engine_link.hpp"

namespace pricer_quantities {

double spreadBasisPoints(const Record& record) {
    return engine_link::claimAtMaturity(record).spreadBasisPoints;
}

double defaultProbability(const Record& record) {
    return engine_link::claimAtMaturity(record).defaultProbability;
}

double riskyZeroPrice(const Record& record) {
    return engine_link::claimAtMaturity(record).riskyZeroPrice;
}

std::optional<std::vector<double>> spreadCurve(const Record& record,
                                               std::span<const double> maturities,
                                               std::stop_token stop) {
    return engine_link::spreadsAtMaturities(record, maturities, stop);
}

}  // namespace pricer_quantities
