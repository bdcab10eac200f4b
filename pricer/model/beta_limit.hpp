#pragma once

#include <limits>

namespace pricer_model {

// The model's closed forms divide by beta, so at beta = 0 they give 0 / 0.
// The figures reported beside a price (risk, sensitivities, term structures)
// take the limit beta -> 0 there instead: the smallest positive beta, at
// which the engine forms D, M and S in their stable forms, whose remainders
// of the exponential series hold that limit to the last bit (beta = 1e-300
// gives the same bits).
inline constexpr double betaLimit = std::numeric_limits<double>::denorm_min();

// The record with beta = 0 (either sign) replaced by betaLimit; any other
// record as it is.
template <class Record>
[[nodiscard]] Record withBetaLimit(Record record) {
    if (record.beta == 0.0) {
        record.beta = betaLimit;
    }
    return record;
}

}  // namespace pricer_model
