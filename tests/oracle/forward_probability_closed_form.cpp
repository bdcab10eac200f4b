#include "forward_probability_closed_form.hpp"

#include <cmath>

namespace oracle {

namespace {

long double normal(long double x) {
    return 0.5L * std::erfc(-x / std::sqrt(2.0L));
}

}  // namespace

double forwardProbabilityOfEndingBelowThreshold(const pricer_model::CreditParams& p, double T) {
    const long double beta = p.beta;
    const long double t = T;
    const long double eta = p.eta;
    const long double sigma = p.sigma;
    const long double rho = p.rho;
    const long double b = (1.0L - std::exp(-beta * t)) / beta;
    const long double b2 = (1.0L - std::exp(-2.0L * beta * t)) / (2.0L * beta);
    // int r over [0, T]: its mean, and the integrals of B and B^2 that give
    // its variance and its covariance with sigma W.
    const long double meanOfIntegral = p.r * b + (p.alpha / beta) * (t - b);
    const long double integralOfB = (t - b) / beta;
    const long double integralOfBSquared = (t - 2.0L * b + b2) / (beta * beta);
    const long double varianceOfIntegral = eta * eta * integralOfBSquared;
    const long double covariance = varianceOfIntegral + rho * sigma * eta * integralOfB;
    const long double mean =
        std::log(static_cast<long double>(p.X)) + meanOfIntegral - 0.5L * sigma * sigma * t;
    const long double variance =
        sigma * sigma * t + 2.0L * rho * sigma * eta * integralOfB + varianceOfIntegral;
    // Weighting by exp(-int r) shifts the mean of x_T by -covariance.
    return static_cast<double>(normal((covariance - mean) / std::sqrt(variance)));
}

}  // namespace oracle
