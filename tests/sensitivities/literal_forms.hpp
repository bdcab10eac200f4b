#pragma once

#include <cstddef>

#include "analytics/discount_bond.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/log_ratio_moments.hpp"

// Whether every one of the bond's claims keeps the literal closed forms of
// D, M and S in the engine, at each payment date, at T and at every grid
// point of their series: the edge records are those where it does not.
inline bool keepsLiteralFormsAt(pricer_model::CreditParams p, double T, int steps) {
    p.T = T;
    if (!analytics::keepsLiteralDiscountFactor(pricer_model::shortRateOf(p), T)) {
        return false;
    }
    for (int i = 1; i <= steps; ++i) {
        const double t = (static_cast<double>(i) * T) * (1.0 / steps);
        if (!pricer_model::keepsLiteralMoments(p, t)) {
            return false;
        }
    }
    return true;
}

inline bool keepsLiteralFormsThroughout(const pricer_bond::BondInputs& record) {
    const pricer_model::CreditParams p = pricer_bond::creditParamsOf(record);
    bool literal = keepsLiteralFormsAt(p, record.T, record.seriesSteps);
    const std::size_t n = pricer_bond::paymentDateCount(record);
    for (std::size_t j = 1; j <= n && literal; ++j) {
        literal = keepsLiteralFormsAt(p, static_cast<double>(j) / record.paymentsPerYear,
                                      record.seriesSteps);
    }
    return literal;
}
