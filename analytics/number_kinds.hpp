#pragma once

// The closed forms that both the valuation and its derivatives read are
// written once, as templates over the kind of number: a plain double gives
// the valuation's bits, a number that carries derivatives beside its value
// (the sensitivities' tangents) gives the same value with them. Such a
// number provides value-preserving arithmetic and exp, expm1, log, pow, sqrt
// and normalCdf, found by argument lookup, and valueOf. Which form a formula
// takes (literal or stable, a series or a closed form) is decided on the
// values alone, so every kind of number follows the valuation's own choice.

namespace analytics {

inline double valueOf(double x) {
    return x;
}

}  // namespace analytics
