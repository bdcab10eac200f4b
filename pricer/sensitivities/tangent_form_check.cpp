/*
 * Walks the series grid of the claim at T, then of the claims at the payment dates, and stops at
 * the first point where the engine leaves the closed forms that the tangents differentiate.
 */
#include "pricer/sensitivities/tangent_form_check.hpp"

#include "analytics/discount_bond.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/log_ratio_moments.hpp"

namespace pricer_sensitivities {

namespace {

bool keepsLiteralForms(pricer_model::CreditParams p, double T, int steps) {
    // p is a copy, so the claim's own maturity can replace the record's T.
    p.T = T;
    if (!analytics::keepsLiteralDiscountFactor(pricer_model::shortRateOf(p), T)) {
        return false;
    }
    for (int i = 1; i <= steps; ++i) {
        // With T = 2 and 4 steps the points are 0.5, 1, 1.5 and 2.
        const double t = (static_cast<double>(i) * T) * (1.0 / steps);
        if (!pricer_model::keepsLiteralMoments(p, t)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool tangentsFollowEngine(const pricer_bond::BondInputs& record) {
    if (pricer_bond::checkSchedule(record)) {
        return true;
    }
    const pricer_model::CreditParams p = pricer_bond::creditParamsOf(record);
    bool literal = keepsLiteralForms(p, record.T, record.seriesSteps);
    const std::size_t n = pricer_bond::paymentDateCount(record);
    for (std::size_t j = 1; j <= n && literal; ++j) {
        literal = keepsLiteralForms(p, static_cast<double>(j) / record.paymentsPerYear,
                                    record.seriesSteps);
    }
    return literal;
}

}  // namespace pricer_sensitivities
