#pragma once

#include "pricer/model/converged_probability.hpp"
#include "pricer/model/credit_params.hpp"
#include "pricer/model/risky_zero_price.hpp"

namespace pricer_bond {

// The eleven inputs of a bond's valuation; a valuation's results are its
// own value (CouponDebtValue), never written back here.
struct BondInputs {
    double rho = 0.0;
    double sigma = 0.0;
    double eta = 0.0;
    double beta = 0.0;
    double alpha = 0.0;
    double r = 0.0;
    double T = 0.0;
    double X = 0.0;
    double omega = 0.0;
    double paymentsPerYear = 0.0;  // the field labelled "dt     1/"; may be fractional
    double C = 0.0;                // coupon per year
    // Steps of every date's default-probability series, 1 ... mostSeriesSteps,
    // or autoSeriesSteps for the series' limit to seriesTolerance.
    int seriesSteps = pricer_model::seriesSteps;
    double seriesTolerance = pricer_model::defaultSeriesTolerance;
};

inline pricer_model::CreditParams creditParamsOf(const BondInputs& inputs) {
    return pricer_model::CreditParams{inputs.rho,  inputs.sigma, inputs.eta,
                                      inputs.beta, inputs.alpha, inputs.r,
                                      inputs.T,    inputs.X,     inputs.omega};
}

// inputs with their nine claim fields replaced by params'.
inline BondInputs withCreditParams(BondInputs inputs, const pricer_model::CreditParams& params) {
    inputs.rho = params.rho;
    inputs.sigma = params.sigma;
    inputs.eta = params.eta;
    inputs.beta = params.beta;
    inputs.alpha = params.alpha;
    inputs.r = params.r;
    inputs.T = params.T;
    inputs.X = params.X;
    inputs.omega = params.omega;
    return inputs;
}

// The initial inputs of every front end:
// rho -0.25, sigma 0.2, eta sqrt(0.001), beta 1, alpha 0.06, r 0.075, T 0.5,
// X 1.4, omega 0.3, 52 payments a year, C 5.
[[nodiscard]] BondInputs initialBondInputs();

}  // namespace pricer_bond
