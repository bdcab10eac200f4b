#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "analytics/exponential_remainders.hpp"
#include "analytics/normal_cdf.hpp"
#include "literal_forms.hpp"
#include "literal_risk.hpp"
#include "oracle_cases.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "pricer/quantities/bond_price.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"
#include "pricer/sensitivities/normal_cdf_slopes.hpp"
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
    // Where the engine leaves the literal forms for the stable ones, the
    // derivatives' numbers take them too.
    BondInputs slow = pricer_bond::initialBondInputs();
    slow.beta = 1e-7;
    slow.paymentsPerYear = 4.0;
    records.push_back(slow);
    BondInputs fast = pricer_bond::initialBondInputs();
    fast.beta = 20.0;
    fast.T = 36.0;
    fast.paymentsPerYear = 2.0;
    fast.seriesSteps = 20;
    records.push_back(fast);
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
            EXPECT_TRUE(sameBits(pricer_bond::bondPriceSum(record, engine, zeroSpread),
                                 pricer_quantities::bondPrice(record, zeroSpread)));
        }
        pricer_model::CreditParams atT = pricer_bond::creditParamsOf(record);
        EXPECT_TRUE(sameBits(plain.claimAtMaturity.riskyZeroPrice,
                             pricer_model::riskyZeroPrice(atT, record.seriesSteps)));
        EXPECT_TRUE(sameBits(tangent.claimAtMaturity.defaultProbability.value,
                             pricer_model::defaultProbability(atT, record.seriesSteps)));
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

// The records the edge tests take leave the literal forms somewhere, the
// oracle's and a finer series keep them everywhere.
TEST(LiteralForms, AreLeftWhereBetaIsTinyOrBetaTPast709) {
    for (const OracleCase& oracleCase : oracleCases()) {
        EXPECT_TRUE(keepsLiteralFormsThroughout(oracleCase.record)) << oracleCase.name;
    }
    BondInputs slow = pricer_bond::initialBondInputs();
    slow.beta = 1e-7;
    slow.paymentsPerYear = 4.0;
    EXPECT_FALSE(keepsLiteralFormsThroughout(slow));
    BondInputs fast = pricer_bond::initialBondInputs();
    fast.beta = 20.0;
    fast.T = 36.0;
    fast.paymentsPerYear = 2.0;
    EXPECT_FALSE(keepsLiteralFormsThroughout(fast));
    fast.T = 30.0;  // beta T = 600: every claim keeps the literal forms
    EXPECT_TRUE(keepsLiteralFormsThroughout(fast));
}

// The remainders of the exponential series carry their derivatives, in both
// the series and the closed form, with the value of the double's own form.
TEST(DifferentiatedValuation, TheRemaindersSlopesAreThoseOfTheirFunctions) {
    struct Remainder {
        const char* name;
        std::function<double(double)> plain;
        std::function<SecondOrder(const SecondOrder&)> carried;
    };
    const std::vector<Remainder> remainders = {
        {"e_1", [](double z) { return analytics::exponentialRemainder(1, z); },
         [](const SecondOrder& z) { return analytics::exponentialRemainder(1, z); }},
        {"e_2", [](double z) { return analytics::exponentialRemainder(2, z); },
         [](const SecondOrder& z) { return analytics::exponentialRemainder(2, z); }},
        {"e_3", [](double z) { return analytics::exponentialRemainder(3, z); },
         [](const SecondOrder& z) { return analytics::exponentialRemainder(3, z); }},
        {"doubled decay", [](double x) { return analytics::doubledDecayRemainder(x); },
         [](const SecondOrder& x) { return analytics::doubledDecayRemainder(x); }},
        {"cosh", [](double x) { return analytics::coshRemainder(x); },
         [](const SecondOrder& x) { return analytics::coshRemainder(x); }},
    };
    for (const Remainder& remainder : remainders) {
        // Inside and outside the series' reach, both signs.
        for (const double z : {-3.5, -1.5, -0.2, 0.3, 0.9, 1.7, 2.8}) {
            if (std::string_view(remainder.name) == "doubled decay" && z < 0.0) {
                continue;  // taken for x >= 0 only
            }
            const SecondOrder found = remainder.carried(SecondOrder{z, 1.0, 0.0});
            EXPECT_TRUE(sameBits(found.value, remainder.plain(z))) << remainder.name << " " << z;
            const double slope = literal::richardsonSlope(remainder.plain, z, 1e-3);
            EXPECT_NEAR(found.slope, slope, 1e-9 * std::fabs(slope) + 1e-13)
                << remainder.name << " " << z;
            const double curvature = literal::richardsonCurvature(remainder.plain, z, 1e-2);
            EXPECT_NEAR(found.curvature, curvature, 1e-6 * std::fabs(curvature) + 1e-10)
                << remainder.name << " " << z;
        }
    }
}
