#pragma once

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_commands {

// Brevant's window record: the eleven inputs of a bond's valuation and the
// two results it shows, P and d. Only the commands write the results here;
// the valuations read the inputs and return their results.
struct PricerRecord : pricer_bond::BondInputs {
    double P = 0.0;  // result: par principal
    double d = 0.0;  // result: the bond's value at P
};

// The window's initial inputs, P and d 0.
[[nodiscard]] inline PricerRecord initialPricerRecord() {
    PricerRecord record;
    static_cast<pricer_bond::BondInputs&>(record) = pricer_bond::initialBondInputs();
    return record;
}

}  // namespace pricer_commands
