#include "analytics/libm_calls.hpp"

#include <cmath>

namespace analytics::libm_calls {

double pow(double base, double exponent) {
    return std::pow(base, exponent);
}

double exp(double exponent) {
    return std::exp(exponent);
}

}  // namespace analytics::libm_calls
