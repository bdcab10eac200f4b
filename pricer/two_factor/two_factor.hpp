// The model's own default probability: the first passage of the log ratio
// of asset value to threshold, with the short rate as a second state
// variable, solved as a partial differential equation rather than by the
// default-probability series.
//
// The series treats the log ratio as a process of its own with the variance
// S(t) it is given; under the stated dynamics the log ratio is not Markov on
// its own, and its variance has 2 rho sigma eta B where S has rho sigma eta
// B. This library solves those dynamics as they stand.
//
// Contract:
// - Plain C++, no Qt, no locale, no system calls, namespace
//   pricer_two_factor.
// - Pure: inputs by value, results returned; one solve per record gives
//   every maturity asked.
// - Exact in the sense of the engine: the same bits on every machine and
//   with any number of threads; a solve is single-threaded, and many records
//   run side by side.
// - The answer comes with an error estimate from grid refinement, and says
//   when the tolerance was not met or the record has no such equation.
// - A solve stops within one time step once stop is requested.
#pragma once

#include "pricer/two_factor/grid_ladder.hpp"
#include "pricer/two_factor/survival_equation.hpp"
#include "pricer/two_factor/two_factor_claims.hpp"
#include "pricer/two_factor/two_factor_probability.hpp"
#include "pricer/two_factor/two_factor_slopes.hpp"
#include "pricer/two_factor/two_factor_term_structures.hpp"
