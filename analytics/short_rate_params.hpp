#pragma once

namespace analytics {

// The four parameters of the short-rate model, passed by value.
struct ShortRateParams {
    double r = 0.0;      // the short rate today
    double alpha = 0.0;  // drift constant; alpha / beta is the long-run level
    double beta = 0.0;   // mean-reversion speed
    double eta = 0.0;    // absolute volatility of the rate
};

}  // namespace analytics
