// Shared analytics of both programs: the standard normal distribution
// function and the default-free zero-coupon bond of the mean-reverting
// Gaussian short-rate model dr = (alpha - beta r) dt + eta dZ, with its
// instantaneous forward rate.
//
// Contract: pure functions on IEEE doubles. Nothing is validated and nothing
// is reported; out-of-domain arguments (beta = 0, NaN) give the IEEE results
// of the formulas. Every formula is evaluated in one fixed order, with the
// general power function for squares, cubes and roots, so results are the
// same bits on every machine. Where the bond's literal form would be wrong by
// more than closedFormTolerance (beta > 0 small against its coefficients),
// a form that does not cancel stands in for it.
//
// The series' rows of distribution values (transition_row.hpp) give the bits
// of those literal forms at a fraction of their cost: powers and roots formed
// exactly enough to know libm's rounding of them, libm where it is not clear,
// on SSE2, AVX2 or AVX-512 as the machine has them, chosen at run time.
#pragma once

#include "analytics/abs_value.hpp"
#include "analytics/discount_bond.hpp"
#include "analytics/exact_powers.hpp"
#include "analytics/exponential_remainders.hpp"
#include "analytics/forward_rate.hpp"
#include "analytics/normal_cdf.hpp"
#include "analytics/number_kinds.hpp"
#include "analytics/short_rate_params.hpp"
#include "analytics/transition_row.hpp"
#include "analytics/vector_path.hpp"
