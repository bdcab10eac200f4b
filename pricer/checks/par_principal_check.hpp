#pragma once

#include <optional>

#include "pricer/bond/coupon_debt.hpp"

namespace pricer_checks {

// Why a valuation's P is no par principal, although it is what the four
// passes give and is reported as it stands.
enum class ParPrincipalFault {
    notFinite,  // P or d is an infinity or not a number
    noRoot,     // V - P does not vanish at P: no principal makes the bond worth par
    negative,   // the only principal worth par is below zero
};

// Residuals up to this fraction of the coupons' value are rounding: with the
// bond's value a straight line in P, a root reached by the secant leaves a
// residual of a few units in the last place of P.
inline constexpr double parResidualTolerance = 1e-6;

// Nothing when P is a par principal: finite, not negative, and the residual
// V(P) - P small against the coupons' value (the bond's value at P = 0). A
// refused schedule is no valuation and is not checked here.
// V(P) - P on the straight line, formed so that a huge P does not round it
// away: couponValue - (1 - principalWeight) P.
[[nodiscard]] double parResidual(const pricer_bond::CouponDebtValue& value);

[[nodiscard]] std::optional<ParPrincipalFault> checkParPrincipal(
    const pricer_bond::CouponDebtValue& value);

}  // namespace pricer_checks
