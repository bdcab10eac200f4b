/*
 * Forwards pow and exp to the standard library, counting only the pow calls.
 */
#include "analytics/libm_calls.hpp"

#include <cmath>

namespace analytics::libm_calls {

namespace {

// Never reset, so one run's count is the difference of two readings on its thread.
thread_local unsigned long long powCalls = 0;

}  // namespace

double pow(double base, double exponent) {
    ++powCalls;
    return std::pow(base, exponent);
}

unsigned long long powCallsOnThisThread() {
    return powCalls;
}

double exp(double exponent) {
    return std::exp(exponent);
}

}  // namespace analytics::libm_calls
