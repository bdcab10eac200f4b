#pragma once

#include <cstddef>

#include "analytics/progress_observer.hpp"
#include "pricer/bond/bond_inputs.hpp"

namespace pricer_bond {

// The indicator positions of one valuation, all in one place: per secant
// pass k the outer position, then the inner position of every payment date.

// The outer indicator's position in pass k: 25 k.
[[nodiscard]] int passPosition(int pass);

// The inner indicator's position at payment date j: the whole part of
// ((1 / paymentsPerYear) / T) x j x 100.0, clamped into 0 ... 100 only where
// that value leaves the range (or is not a number), so the conversion is
// always defined.
[[nodiscard]] int paymentDatePosition(const BondInputs& record, std::size_t j);

// The indicator positions a valuation of this record sets, in the same
// order, for a line valued ahead on another thread whose progress is shown
// afterwards. Nothing for a refused schedule.
void replayValuationProgress(const BondInputs& record, analytics::ProgressObserver& progress);

}  // namespace pricer_bond
