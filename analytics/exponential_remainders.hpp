#pragma once

namespace analytics {

// The remainders of the exponential series that the model's closed forms
// reach through differences of large, nearly equal terms when beta t is small.
// Each is formed without that cancellation, to within a few units of 2^-53
// relative, for every finite argument it is called with.

// e_n(z) = (e^z - sum_{k<n} z^k / k!) / z^n for n = 1, 2, 3: 1 / n! at z = 0.
[[nodiscard]] double exponentialRemainder(int n, double z);

// (e_2(-x) - e_2(-2x)) / x, x >= 0: 1/6 at x = 0. With it the eta^2 parts of
// A and S are eta^2 T^3 times it, and 2 eta^2 t^3 times it.
[[nodiscard]] double doubledDecayRemainder(double x);

// (e_1(x) e_1(-x) - 1) / x^2 = 2 (cosh x - 1 - x^2/2) / x^4: 1/12 at x = 0.
[[nodiscard]] double coshRemainder(double x);

}  // namespace analytics
