#pragma once

#include <array>
#include <cstddef>

#include "pricer/bond/pricer_record.hpp"

namespace brevant_python {

// The Python Record crosses into C++ as its eleven inputs in this order, the
// order of PricerRecord: rho, sigma, eta, beta, alpha, r, T, X, omega,
// paymentsPerYear, C. Resolved batch lines are rows of the same columns.
inline constexpr std::size_t recordFieldCount = 11;
using RecordValues = std::array<double, recordFieldCount>;

[[nodiscard]] pricer_bond::PricerRecord recordOf(const RecordValues& values);
[[nodiscard]] pricer_bond::PricerRecord recordOf(const double* row);
[[nodiscard]] RecordValues valuesOf(const pricer_bond::PricerRecord& record);
void writeValues(const pricer_bond::PricerRecord& record, double* row);

}  // namespace brevant_python
