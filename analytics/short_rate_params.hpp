#pragma once

#include "analytics/number_kinds.hpp"

namespace analytics {

// The four parameters of the short-rate model, passed by value; Number is
// double but where derivatives are carried (number_kinds.hpp).
template <typename Number>
struct BasicShortRateParams {
    Number r{};      // the short rate today
    Number alpha{};  // drift constant; alpha / beta is the long-run level
    Number beta{};   // mean-reversion speed
    Number eta{};    // absolute volatility of the rate
};

using ShortRateParams = BasicShortRateParams<double>;

template <typename Number>
ShortRateParams valuesOf(const BasicShortRateParams<Number>& params) {
    return ShortRateParams{.r = valueOf(params.r),
                           .alpha = valueOf(params.alpha),
                           .beta = valueOf(params.beta),
                           .eta = valueOf(params.eta)};
}

}  // namespace analytics
