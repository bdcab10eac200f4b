/*
 * Prices the coupon bond through engine_link, asking for a refusal first, so that a schedule the
 * engine will not price gives NaN before any of its dates is priced.
 */
#include "pricer/quantities/bond_price.hpp"

#include <limits>

#include "pricer/quantities/engine_link.hpp"

namespace pricer_quantities {

double bondPrice(const Record& record, double zeroSpread, std::stop_token stop) {
    if (engine_link::scheduleRefusal(record)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return engine_link::bondPrice(record, zeroSpread, stop);
}

std::optional<std::string> scheduleRefusal(const Record& record) {
    return engine_link::scheduleRefusal(record);
}

}  // namespace pricer_quantities
