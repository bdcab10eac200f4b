// Brevant's window commands, "Run Single" and "Run from File", as steps on
// the window's record, its report text and its progress sink.
//
// Contract: plain C++, no Qt. Each runs on the caller's thread from start to
// end and calls the sink only there; the valuation itself may use every
// core. Results are the pricer engine's, bit for bit.
#pragma once

#include "pricer/commands/run_from_file.hpp"
#include "pricer/commands/run_single.hpp"
