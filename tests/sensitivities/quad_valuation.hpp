// The valuation in binary128, as its formulas read: D, M and S in their
// quadruple closed forms (or their integral forms for a small beta T), the
// first-passage series with the model's polynomial normal distribution, and
// the bond, spread and Q at T. A reference at the model's edges, where the
// double literal forms overflow or cancel; slow, for few dates and steps.
#pragma once

#include <quadmath.h>

#include "pricer/bond/bond_inputs.hpp"

namespace quad_valuation {

using Quad = __float128;

struct Quantities {
    Quad bondPrice = 0;           // principal 100, no zero spread
    Quad spreadBasisPoints = 0;   // -10^4 ln(1 - omega Q) / T
    Quad defaultProbability = 0;  // Q(T)
};

[[nodiscard]] Quantities quantitiesOf(const pricer_bond::BondInputs& record);

}  // namespace quad_valuation
