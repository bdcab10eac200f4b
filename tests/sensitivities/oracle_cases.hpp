#pragma once

#include <string>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"

// Short records the literal series can difference in a moment: T <= 1 and
// few payment dates, one with its maturity off the payment grid.
struct OracleCase {
    std::string name;
    pricer_bond::BondInputs record;
};

inline std::vector<OracleCase> oracleCases() {
    pricer_bond::BondInputs quarterly = pricer_bond::initialBondInputs();
    quarterly.paymentsPerYear = 4.0;  // 2 dates to T = 0.5
    pricer_bond::BondInputs yearly = pricer_bond::initialBondInputs();
    yearly.T = 1.0;
    yearly.paymentsPerYear = 1.0;
    yearly.C = 6.0;
    yearly.X = 1.2;
    yearly.rho = 0.3;
    yearly.sigma = 0.3;
    yearly.omega = 0.5;
    yearly.alpha = 0.03;
    yearly.beta = 0.5;
    pricer_bond::BondInputs offGrid = pricer_bond::initialBondInputs();
    offGrid.T = 0.7;
    offGrid.paymentsPerYear = 2.0;  // one date at 0.5; no principal
    pricer_bond::BondInputs finer = yearly;
    finer.seriesSteps = 333;
    return {{"two quarterly dates", quarterly},
            {"one yearly date", yearly},
            {"maturity off the grid", offGrid},
            {"one yearly date in a 333-step series", finer}};
}
