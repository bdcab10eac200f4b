#include "pricer/sensitivities/normal_cdf_slopes.hpp"

#include <cmath>

namespace pricer_sensitivities {

NormalCdfSlopes normalCdfSlopes(double x) {
    return normalCdfSlopesAt(x, analytics::normalCdf(x));
}

NormalCdfSlopes normalCdfSlopesAt(double x, double value) {
    NormalCdfSlopes slopes{.value = value};
    if (slopes.value == 0.0 || slopes.value == 1.0 || std::isnan(slopes.value)) {
        return slopes;
    }
    // w(y) = 1 - g(y) poly(k(y)) / c with y = |x|, k = 1 / (1 + p y),
    // g = exp(-y^2 / 2); N(x) is w(y) for x >= 0 and 1 - w(y) below, so
    // N' = w' on both sides and N'' = w'' with the sign of x.
    constexpr double p = 0.2316419;
    constexpr double c1 = 0.31938153;
    constexpr double c2 = -0.356563782;
    constexpr double c3 = 1.781477937;
    constexpr double c4 = -1.821255978;
    constexpr double c5 = 1.330274429;
    const double y = std::fabs(x);
    const double k = 1.0 / (1.0 + p * y);
    const double g = std::exp(-0.5 * y * y);
    const double poly = k * (c1 + k * (c2 + k * (c3 + k * (c4 + k * c5))));
    const double polyByK = c1 + k * (2.0 * c2 + k * (3.0 * c3 + k * (4.0 * c4 + k * 5.0 * c5)));
    const double polyByKK = 2.0 * c2 + k * (6.0 * c3 + k * (12.0 * c4 + k * 20.0 * c5));
    const double kByY = -p * k * k;
    const double kByYY = 2.0 * p * p * k * k * k;
    const double polyByY = polyByK * kByY;
    const double polyByYY = polyByKK * kByY * kByY + polyByK * kByYY;
    const double gByY = -y * g;
    const double gByYY = (y * y - 1.0) * g;
    static const double root = std::sqrt(6.283185307178);
    const double productByY = gByY * poly + g * polyByY;
    const double productByYY = gByYY * poly + 2.0 * gByY * polyByY + g * polyByYY;
    slopes.slope = -productByY / root;
    slopes.curvature = (x < 0 ? 1.0 : -1.0) * productByYY / root;
    return slopes;
}

}  // namespace pricer_sensitivities
