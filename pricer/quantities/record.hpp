#pragma once

#include "pricer/bond/pricer_record.hpp"

namespace quantities {

// The record the quantities are formed from: the engine's, by name.
using Record = pricer_bond::PricerRecord;

// The record every front end starts from.
[[nodiscard]] Record initialRecord();

}  // namespace quantities
