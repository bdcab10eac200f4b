#pragma once

#include <cmath>

#include "literal_risk.hpp"

// The literal valuation's slope in one input, by Richardson differences with
// a step relative to the input's own size: the oracle of every derivative.

inline double literalStepFor(double value) {
    return 1e-3 * std::fmax(std::fabs(value), 1e-2);
}

inline double literalSlope(const pricer_bond::BondInputs& record,
                           double pricer_bond::BondInputs::*member,
                           double (*quantity)(const pricer_bond::BondInputs&)) {
    return literal::richardsonSlope(
        [&](double x) {
            pricer_bond::BondInputs moved = record;
            moved.*member = x;
            return quantity(moved);
        },
        record.*member, literalStepFor(record.*member));
}
