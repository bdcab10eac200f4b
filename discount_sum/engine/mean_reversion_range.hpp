#pragma once

#include <optional>
#include <string>

#include "analytics/short_rate_params.hpp"

namespace discount_sum {

// beta > 0: the short rate reverts to its level. At beta = 0 every factor is
// 0/0 and below it the factors grow without bound; the tabulation still runs.
// The warning in the pricer's words, or nothing inside the range (a NaN is
// outside it).
[[nodiscard]] std::optional<std::string> meanReversionOutOfRange(analytics::ShortRateParams params);

}  // namespace discount_sum
