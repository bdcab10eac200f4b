#pragma once

namespace analytics {

// x when x > 0, otherwise -x. The root search of the valuation compares
// residuals with it; no caller can tell it from the ordinary absolute value.
constexpr double absValue(double x) {
    return x > 0 ? x : -x;
}

}  // namespace analytics
