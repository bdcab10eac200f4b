/*
 * Judges beta alone and returns a text instead of refusing, leaving the caller free to go on.
 */
#include "discount_sum/engine/mean_reversion_range.hpp"

#include "number_text/message_text.hpp"

namespace discount_sum {

std::optional<std::string> meanReversionOutOfRange(analytics::ShortRateParams params) {
    // A NaN fails this comparison and so gets the warning.
    if (params.beta > 0.0) {
        return std::nullopt;
    }
    return "beta = " + number_text::messageNumber(params.beta) +
           " is outside the model's range beta > 0; the values are computed as they stand";
}

}  // namespace discount_sum
