#pragma once

#include <optional>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_bond {

// How near a maturity must lie to one on the payment grid to be read as it:
// a few units in the last place, what a decimal text of the date that lost a
// digit (19.33333333333333 for 232 monthly dates) or a sum of periods is off
// by. A principal dropped over such an error is no bond anyone means.
inline constexpr int gridMaturityUnitsInLastPlace = 4;

// The maturity t with paymentsPerYear x t exactly the whole number n, the
// principal then repaid at the last date: n / paymentsPerYear or one of its
// nearest neighbours. Nothing when none of them is (no double t has
// 365 t = 183).
[[nodiscard]] std::optional<double> maturityOfPaymentCount(double paymentsPerYear, double n);

// The record with a T within gridMaturityUnitsInLastPlace units in the last
// place of a maturity on the payment grid (at least one date) moved onto
// that maturity; any other record, an exact grid maturity included, as it is.
[[nodiscard]] BondInputs withMaturityOnPaymentGrid(BondInputs record);

}  // namespace pricer_bond
