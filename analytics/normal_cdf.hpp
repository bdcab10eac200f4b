#pragma once

namespace analytics {

// Standard normal distribution function by the fifth-degree polynomial
// approximation in k = 1 / (1 + 0.2316419 |x|). normalCdf(0) is 0.50000000052,
// not one half; results for x < 0 are formed as 1 - w.
double normalCdf(double x);

}  // namespace analytics
