#pragma once

#include "analytics/normal_cdf.hpp"
#include "pricer/sensitivities/tangent_number.hpp"

namespace pricer_sensitivities {

// analytics::normalCdf at x with the first and second derivatives of its
// polynomial form (not of the exact distribution), which is what the
// valuation differentiates. Where the value is exactly 0 or 1 the function
// is flat in double precision, and both derivatives are 0.
struct NormalCdfSlopes {
    double value = 0.0;
    double slope = 0.0;
    double curvature = 0.0;
};

[[nodiscard]] NormalCdfSlopes normalCdfSlopes(double x);

// The same where the value is known already, analytics::normalCdf's bits
// from the series' exact rows: only the derivatives are formed.
[[nodiscard]] NormalCdfSlopes normalCdfSlopesAt(double x, double value);

template <typename Number>
Number normalCdf(const Number& x) {
    const NormalCdfSlopes slopes = normalCdfSlopes(x.value);
    return chained(x, slopes.value, slopes.slope, slopes.curvature);
}

template <typename Number>
Number normalCdfWithValue(const Number& x, double value) {
    const NormalCdfSlopes slopes = normalCdfSlopesAt(x.value, value);
    return chained(x, slopes.value, slopes.slope, slopes.curvature);
}

}  // namespace pricer_sensitivities
