#pragma once

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_sensitivities {

// The tangents follow the literal closed forms of D, M and S. Whether every
// one of the bond's claims keeps them in the engine, at each payment date,
// at T and at every grid point of their series; false where the engine
// leaves them for their stable forms (a small beta, beta T past the overflow
// of exp(beta t)). A schedule the engine refuses counts as keeping them.
[[nodiscard]] bool tangentsFollowEngine(const pricer_bond::BondInputs& record);

}  // namespace pricer_sensitivities
