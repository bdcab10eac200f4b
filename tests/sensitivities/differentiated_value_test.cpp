#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analytics/normal_cdf.hpp"
#include "literal_risk.hpp"
#include "oracle_cases.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "pricer/quantities/bond_price.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"
#include "pricer/sensitivities/normal_cdf_slopes.hpp"
#include "pricer/sensitivities/tangent_form_check.hpp"
#include "tests/support/bits.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

// The value parts of every kind of number are the engine's prices, bit for
// bit, on records inside and outside the model.
TEST(DifferentiatedValuation, ValuesAreTheEnginesPricesToTheBit) {
    std::vector<BondInputs> records;
    records.push_back(pricer_bond::initialBondInputs());
    BondInputs far = pricer_bond::initialBondInputs();
    far.X = 3.0;
    far.T = 2.0;
    far.paymentsPerYear = 4.0;
    records.push_back(far);
    BondInputs outside = pricer_bond::initialBondInputs();
    outside.rho = 2.5;  // S(t_i) - S(t_j) turns negative: NaN transitions
    outside.paymentsPerYear = 4.0;
    records.push_back(outside);
    BondInputs noRate = pricer_bond::initialBondInputs();
    noRate.beta = 0.0;
    noRate.paymentsPerYear = 2.0;
    records.push_back(noRate);
    BondInputs fewSteps = far;
    fewSteps.seriesSteps = 17;
    records.push_back(fewSteps);
    BondInputs manySteps = pricer_bond::initialBondInputs();
    manySteps.seriesSteps = 1000;
    manySteps.paymentsPerYear = 4.0;
    records.push_back(manySteps);
    for (const BondInputs& record : records) {
        const std::vector<double> engine = pricer_bond::priceSchedule(record);
        const auto plain = valueBondClaims<double>(
            record, [&](double BondInputs::*member) { return record.*member; });
        const auto tangent = valueBondClaims<Tangent<8>>(record, [&](double BondInputs::*member) {
            return Tangent<8>{record.*member, {}};
        });
        const auto second = valueBondClaims<SecondOrder>(
            record, [&](double BondInputs::*member) { return SecondOrder{record.*member}; });
        ASSERT_EQ(plain.datePrices.size(), engine.size());
        for (std::size_t j = 1; j < engine.size(); ++j) {
            EXPECT_TRUE(sameBits(plain.datePrices[j], engine[j])) << j;
            EXPECT_TRUE(sameBits(tangent.datePrices[j].value, engine[j])) << j;
            EXPECT_TRUE(sameBits(second.datePrices[j].value, engine[j])) << j;
        }
        for (const double zeroSpread : {0.0, -1e-4, 1e-4}) {
            EXPECT_TRUE(sameBits(bondPriceOf(record, engine, zeroSpread),
                                 pricer_quantities::bondPrice(record, zeroSpread)));
        }
        pricer_model::CreditParams atT = pricer_bond::creditParamsOf(record);
        EXPECT_TRUE(sameBits(plain.claimAtMaturity.riskyZeroPrice,
                             pricer_model::riskyZeroPrice(atT, record.seriesSteps)));
    }
}

TEST(DifferentiatedValuation, TheDistributionsSlopesAreThoseOfItsPolynomialForm) {
    for (const double x : {-1.96, -0.3, 0.0, 0.4, 1.0, 2.5}) {
        const NormalCdfSlopes slopes = normalCdfSlopes(x);
        EXPECT_TRUE(sameBits(slopes.value, analytics::normalCdf(x)));
        const double h = 1e-3;
        // Away from the kink at 0, and where the value is not a few units of
        // the last place, the differences see the polynomial smooth.
        if (x != 0.0) {
            const double slope = literal::richardsonSlope(analytics::normalCdf, x, h);
            EXPECT_NEAR(slopes.slope, slope, 1e-8 * std::fabs(slope) + 1e-15) << x;
            const double curvature = literal::richardsonCurvature(analytics::normalCdf, x, 1e-2);
            EXPECT_NEAR(slopes.curvature, curvature, 1e-6 * std::fabs(curvature) + 1e-12) << x;
        }
    }
    EXPECT_EQ(normalCdfSlopes(-9.0).slope, 0.0);  // exactly 0 there: flat
    EXPECT_EQ(normalCdfSlopes(9.0).slope, 0.0);   // exactly 1 there: flat
}

// The tangents follow the literal forms; a record where the engine leaves
// them (a tiny beta, or beta T past 709) is found, the oracle's records and a
// finer series are not.
TEST(TangentForms, AreFoundWhereTheEngineLeavesTheLiteralForms) {
    for (const OracleCase& oracleCase : oracleCases()) {
        EXPECT_TRUE(tangentsFollowEngine(oracleCase.record)) << oracleCase.name;
    }
    BondInputs slow = pricer_bond::initialBondInputs();
    slow.beta = 1e-7;
    slow.paymentsPerYear = 4.0;
    EXPECT_FALSE(tangentsFollowEngine(slow));
    BondInputs fast = pricer_bond::initialBondInputs();
    fast.beta = 20.0;
    fast.T = 36.0;
    fast.paymentsPerYear = 2.0;
    EXPECT_FALSE(tangentsFollowEngine(fast));
    fast.T = 30.0;  // beta T = 600: every claim keeps the literal forms
    EXPECT_TRUE(tangentsFollowEngine(fast));
}
