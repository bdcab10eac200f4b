#include "pricer/quantities/claim_quantities.hpp"

#include "pricer/quantities/engine_link.hpp"

namespace quantities {

double spreadBasisPoints(const Record& record) {
    return engine_link::claimAtMaturity(record).spreadBasisPoints;
}

double defaultProbability(const Record& record) {
    return engine_link::claimAtMaturity(record).defaultProbability;
}

double riskyZeroPrice(const Record& record) {
    return engine_link::claimAtMaturity(record).riskyZeroPrice;
}

}  // namespace quantities
