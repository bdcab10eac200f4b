#include "pricer/engine/par_principal_check.hpp"

#include <cmath>

namespace pricer {

std::optional<ParPrincipalFault> checkParPrincipal(const CouponDebtValue& value) {
    if (!std::isfinite(value.P) || !std::isfinite(value.d)) {
        return ParPrincipalFault::notFinite;
    }
    // Where the bond's value does not depend on P (the last price 1), the
    // secant divides rounding noise and d - P keeps the coupons' value.
    if (!(std::fabs(value.d - value.P) <= parResidualTolerance * std::fabs(value.couponValue))) {
        return ParPrincipalFault::noRoot;
    }
    if (value.P < 0.0) {
        return ParPrincipalFault::negative;
    }
    return std::nullopt;
}

}  // namespace pricer
