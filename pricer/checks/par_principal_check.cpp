#include "pricer/checks/par_principal_check.hpp"

#include <cmath>

namespace pricer_checks {

double parResidual(const pricer_bond::CouponDebtValue& value) {
    return value.couponValue - (1.0 - value.principalWeight) * value.P;
}

std::optional<ParPrincipalFault> checkParPrincipal(const pricer_bond::CouponDebtValue& value) {
    if (!std::isfinite(value.P) || !std::isfinite(value.d)) {
        return ParPrincipalFault::notFinite;
    }
    // Where the bond's value does not depend on P (the last price exactly 1)
    // the secant divided rounding noise: the residual is the coupons' value
    // whatever P is.
    const double residual = parResidual(value);
    if (!(std::fabs(residual) <= parResidualTolerance * std::fabs(value.couponValue))) {
        return ParPrincipalFault::noRoot;
    }
    if (value.P < 0.0) {
        return ParPrincipalFault::negative;
    }
    return std::nullopt;
}

}  // namespace pricer_checks
