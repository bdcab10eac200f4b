#pragma once

#include <array>
#include <cstddef>

#include "pricer/bond/bond_inputs.hpp"

namespace brevant_python {

// The Python Record crosses into C++ as its eleven inputs in the order of
// the record's field table (pricer_bond::recordFields), which also gives
// Python the fields' names. Resolved batch lines are rows of the same
// columns.
inline constexpr std::size_t recordFieldCount = 11;
using RecordValues = std::array<double, recordFieldCount>;

[[nodiscard]] pricer_bond::BondInputs recordOf(const RecordValues& values);
[[nodiscard]] pricer_bond::BondInputs recordOf(const double* row);
// The record of a bond valued alone, as the command line reads its options:
// a T within a few units in the last place of a payment date is that date.
// Batch lines and claims keep their T as given.
[[nodiscard]] pricer_bond::BondInputs bondRecordOf(const RecordValues& values);
[[nodiscard]] pricer_bond::BondInputs bondRecordOf(const double* row);
[[nodiscard]] RecordValues valuesOf(const pricer_bond::BondInputs& record);
void writeValues(const pricer_bond::BondInputs& record, double* row);

// Steps cross from Python as one number: a step count, autoSeriesSteps for
// the series' limit, or twoFactorSteps for the two-factor method (the
// series' steps then stay the default). tolerance goes with either of the
// last two.
inline constexpr int twoFactorSteps = -1;
void setDefaultProbabilityMethod(pricer_bond::BondInputs& record, int steps, double tolerance);

}  // namespace brevant_python
