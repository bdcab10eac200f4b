#include "pricer/model/risky_claim.hpp"

namespace pricer_model {

ClaimValue valueClaim(CreditParams params, int steps) {
    return claimOf(params, steps);
}

}  // namespace pricer_model
