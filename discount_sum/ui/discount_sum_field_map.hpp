#pragma once

#include <array>
#include <string>

#include "analytics/short_rate_params.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "toolkit/field_map.hpp"

class QProgressBar;

// The members the discount-sum window exchanges with its controls.
struct DiscountSumDialogMembers {
    analytics::ShortRateParams params =
        discount_sum::initialDiscountSumParams();  // r, alpha, beta, eta
    double integral = 0.0;
    std::string report;
    QProgressBar* bar = nullptr;  // control 1006: the tabulation's progress
};

// In exchange order: r, alpha, beta, eta, the integral, the report, the bar.
extern const std::array<toolkit::FieldMapEntry<DiscountSumDialogMembers>, 7> discountSumFieldMap;
