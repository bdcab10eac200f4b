// Targets across the fields, the quantities and the maturities, shared by the
// tests and the benchmark of valuations per implied value.
#pragma once

#include <string>
#include <vector>

#include "pricer/quantities/quantities.hpp"

struct ImpliedCase {
    const char* name;
    const char* field;
    pricer_quantities::Quantity quantity;
    double target;
    double T;
    double paymentsPerYear;
    // A record where the volatility turns against the rate's shock.
    bool turning = false;
    int steps = 200;
};

inline pricer_quantities::Record recordOf(const ImpliedCase& c) {
    pricer_quantities::Record record = pricer_quantities::initialRecord();
    if (c.turning) {
        record.rho = -0.9;
        record.eta = 0.1;
        record.beta = 0.5;
        record.X = 1.15;
        record.sigma = 0.3;
    }
    record.T = c.T;
    record.paymentsPerYear = c.paymentsPerYear;
    record.seriesSteps = c.steps;
    return record;
}

inline std::vector<ImpliedCase> impliedCases() {
    using pricer_quantities::Quantity;
    return {
        {"XFromASpread", "X", Quantity::spreadBasisPoints, 100, 5, 52},
        {"XFromAWideSpread", "X", Quantity::spreadBasisPoints, 300, 10, 52},
        {"XFromADefaultProbability", "X", Quantity::defaultProbability, 0.05, 1, 52},
        {"XFromARiskyZeroPrice", "X", Quantity::riskyZeroPrice, 0.75, 3, 52},
        {"XFromABondPrice", "X", Quantity::bondPrice, 95, 0.5, 52},
        {"SigmaFromASpread", "sigma", Quantity::spreadBasisPoints, 100, 5, 52},
        {"SigmaFromADefaultProbability", "sigma", Quantity::defaultProbability, 0.2, 5, 52},
        {"SigmaFromABondPrice", "sigma", Quantity::bondPrice, 97, 1, 2},
        {"OmegaFromASpread", "omega", Quantity::spreadBasisPoints, 100, 5, 52},
        {"OmegaFromARiskyZeroPrice", "omega", Quantity::riskyZeroPrice, 0.6, 5, 52},
        {"OmegaFromABondPrice", "omega", Quantity::bondPrice, 90, 2, 4},
        {"XFromASpreadInAFewStepSeries", "X", Quantity::spreadBasisPoints, 100, 5, 52, false, 37},
        {"SigmaFromABondPriceInAFinerSeries", "sigma", Quantity::bondPrice, 97, 1, 2, false, 420},
        // Last: the test of the other root takes it.
        {"SigmaWhereItTurns", "sigma", Quantity::defaultProbability, 0.008, 2, 52, true},
    };
}
