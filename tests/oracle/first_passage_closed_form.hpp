#pragma once

namespace oracle {

// The probability that ln X + (r - sigma^2 / 2) t + sigma W_t reaches 0 by T:
// first passage of the log asset ratio at a constant short rate r (eta 0),
// N((-x - mu T) / (sigma T^0.5)) + exp(-2 mu x / sigma^2) N((-x + mu T) / (sigma T^0.5))
// with x = ln X and mu = r - sigma^2 / 2, N from the complementary error
// function of the C library.
[[nodiscard]] double firstPassageAtConstantRate(double sigma, double r, double T, double X);

}  // namespace oracle
