#pragma once

#include "pricer/engine/pricer_record.hpp"

namespace quantities {

// The record the quantities are formed from: the engine's, by name.
using Record = pricer::PricerRecord;

// The record every front end starts from.
[[nodiscard]] Record initialRecord();

}  // namespace quantities
