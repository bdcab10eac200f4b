#pragma once

#include <optional>
#include <string>

#include "pricer/bond/bond_inputs.hpp"

namespace sensitivities {

// The tangents follow the literal closed forms of D, M and S. Where the
// engine leaves them for their stable forms (a small beta, beta T past the
// overflow of exp(beta t)) at any of the bond's claims, at a payment date,
// at T or at a grid point of their series, the derivatives would be those of
// a form the engine does not value: this says so, or nothing where every
// claim keeps the literal forms, or the engine refuses the schedule.
[[nodiscard]] std::optional<std::string> tangentFormProblem(const pricer_bond::BondInputs& record);

}  // namespace sensitivities
