#include "analytics/normal_cdf.hpp"

#include <cmath>

#include "analytics/abs_value.hpp"

namespace analytics {

double normalCdf(double x) {
    const double y = absValue(x);
    const double k = 1.0 / (1.0 + 0.2316419 * y);
    const double g = std::exp(-0.5 * std::pow(y, 2));
    // The terms are summed in the order k^3, k^5, k, k^2, k^4; it decides the
    // last bits.
    const double poly = 1.781477937 * std::pow(k, 3) + 1.330274429 * std::pow(k, 5) +
                        0.31938153 * k - 0.356563782 * std::pow(k, 2) -
                        1.821255978 * std::pow(k, 4);
    // 6.283185307178 is a 13-digit constant slightly below 2 pi; its root is
    // taken at every call.
    const double w = 1.0 - g * (poly / std::sqrt(6.283185307178));
    return x < 0 ? 1.0 - w : w;
}

}  // namespace analytics
