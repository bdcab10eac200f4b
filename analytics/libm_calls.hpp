// libm's pow and exp behind calls the row evaluation cannot see into. Where
// pow is known to keep no errno, the vectoriser turns pow(v, 0.5) into a
// vector square root, which differs from it for -0, -inf and NaN signs and
// wherever pow is not correctly rounded; these are compiled apart, with
// errno kept, so every call reaches libm. Not a public header.
#pragma once

namespace analytics::libm_calls {

double pow(double base, double exponent);
double exp(double exponent);

// How often this thread has called pow here: the fallback rate the
// comparison tool reports.
unsigned long long powCallsOnThisThread();

}  // namespace analytics::libm_calls
