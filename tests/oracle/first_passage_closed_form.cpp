/*
 * Computes a first-passage probability in closed form, with each normal tail taken from erfc so
 * that small values keep their digits.
 */
#include "first_passage_closed_form.hpp"

#include <cmath>

namespace oracle {

namespace {

double normalDistribution(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

}  // namespace

double firstPassageAtConstantRate(double sigma, double r, double T, double X) {
    const double x = std::log(X);
    const double mu = r - 0.5 * sigma * sigma;
    const double spread = sigma * std::sqrt(T);
    // At X = 1 this is N(-a) + N(a) = 1.
    return normalDistribution((-x - mu * T) / spread) +
           std::exp(-2.0 * mu * x / (sigma * sigma)) * normalDistribution((-x + mu * T) / spread);
}

}  // namespace oracle
