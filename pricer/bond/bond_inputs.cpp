/*
 * Builds the starting record; seriesSteps is not set here and keeps its default.
 */
#include "pricer/bond/bond_inputs.hpp"

#include <cmath>

namespace pricer_bond {

BondInputs initialBondInputs() {
    BondInputs record;
    record.rho = -0.25;
    record.sigma = 0.2;
    record.eta = std::sqrt(0.001);
    record.beta = 1.0;
    record.alpha = 0.06;
    record.r = 0.075;
    record.T = 0.5;
    record.X = 1.4;
    record.omega = 0.3;
    // 52 x 0.5 is exactly 26, so bondValue adds the principal at date 26.
    record.paymentsPerYear = 52.0;
    record.C = 5.0;
    return record;
}

}  // namespace pricer_bond
