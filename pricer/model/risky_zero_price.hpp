#pragma once

#include <array>

#include "pricer/model/credit_params.hpp"

namespace pricer_model {

// The first-passage series splits [0, T] into seriesSteps equal steps; grid
// time t_i = (i T) gridFactor. The step count and its reciprocal are two
// separate constants: the reciprocal is multiplied in, never divided.
inline constexpr int seriesSteps = 200;
inline constexpr double gridFactor = 0.005;
static_assert(1.0 / seriesSteps == gridFactor);

// A series of N steps costs N (N + 1) / 2 distribution values and a table
// of N (N - 1) / 2 doubles per thread: 64 MB at this many.
inline constexpr int mostSeriesSteps = 4000;

// Price of a claim paying 1 at p.T, losing the fraction omega on default:
// D - (Q D) omega, D first, then Q.
// steps (1 ... mostSeriesSteps) refines the series; 200 is the model's own.
[[nodiscard]] double riskyZeroPrice(CreditParams p, int steps = seriesSteps);

// Q: the sum of the steps passage probabilities, added in ascending order. M and
// S are evaluated once per grid point and reused: the same bits as evaluating
// them at every use. A long series shares the forming of its distribution
// values among idle threads; the recursion over them runs in order on the
// calling thread, so the bits do not depend on who helped. Pricing is
// reentrant: an evaluation's tables belong to it, or to its thread while it
// runs.
[[nodiscard]] double defaultProbability(CreditParams p, int steps = seriesSteps);

}  // namespace pricer_model
