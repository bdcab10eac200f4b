#pragma once

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_quantities {

// The record the quantities are formed from: the engine's, by name.
using Record = pricer_bond::BondInputs;

// The record every front end starts from.
[[nodiscard]] Record initialRecord();

}  // namespace pricer_quantities
