/*
 * Checks modelSensitivities against numerical slopes of the literal valuation, one model parameter
 * at a time and for three quantities: price, spread and default probability. The undifferentiated
 * values must match the literal ones to the bit, while the derivatives are allowed a small
 * tolerance. Other tests cover the sign and exact zero of the loss derivatives, equal bits on any
 * thread count, the layout of the CSV and NaN for a refused schedule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "literal_risk.hpp"
#include "oracle_cases.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/sensitivities/literal_slopes.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

namespace {

// literalSlope takes a plain pointer to a function of one record, and this supplies the price in
// that form.
double bondPriceOfRecord(const BondInputs& record) {
    return literal::bondPrice(record);
}

// The fixed 1e-13 matters where the true derivative is zero, as for the default probability
// against omega: a purely relative bound would then allow no rounding at all.
void expectAgrees(double derivative, double literal, const char* what) {
    EXPECT_NEAR(derivative, literal, 1e-7 * std::fabs(literal) + 1e-13) << what;
}

}  // namespace

TEST(Sensitivities, EveryDerivativeAgreesWithRichardsonDifferencesOfTheLiteralValuation) {
    for (const OracleCase& oracleCase : oracleCases()) {
        SCOPED_TRACE(oracleCase.name);
        const BondInputs& record = oracleCase.record;
        const ModelSensitivities found = modelSensitivities(record);
        for (std::size_t k = 0; k < modelParameterCount; ++k) {
            // The parameter table supplies the field to move, and the same index k selects the
            // matching row of derivatives, so the two must stay in the same order.
            const ModelParameter& parameter = modelParameters[k];
            SCOPED_TRACE(std::string(parameter.name));
            const QuantityValues& row = found.byParameter[k];
            // The slope moves that field by a step of one thousandth of its size, 1.2e-3 for X =
            // 1.2, and never less than 1e-5, so a parameter of zero still gets a usable step.
            expectAgrees(row.bondPrice, literalSlope(record, parameter.member, bondPriceOfRecord),
                         "bond_price");
            expectAgrees(row.spreadBasisPoints,
                         literalSlope(record, parameter.member, literal::spreadBasisPoints),
                         "spread_bp");
            expectAgrees(row.defaultProbability,
                         literalSlope(record, parameter.member, literal::recordDefaultProbability),
                         "default_probability");
        }
    }
}

TEST(Sensitivities, TheQuantitiesThemselvesAreTheLiteralValuationsBits) {
    for (const OracleCase& oracleCase : oracleCases()) {
        SCOPED_TRACE(oracleCase.name);
        const ModelSensitivities found = modelSensitivities(oracleCase.record);
        EXPECT_TRUE(sameBits(found.values.bondPrice, literal::bondPrice(oracleCase.record)));
        EXPECT_TRUE(sameBits(found.values.spreadBasisPoints,
                             literal::spreadBasisPoints(oracleCase.record)));
        EXPECT_TRUE(sameBits(found.values.defaultProbability,
                             literal::recordDefaultProbability(oracleCase.record)));
    }
}

TEST(Sensitivities, TheDefaultProbabilityDoesNotMoveWithTheLoss) {
    for (const OracleCase& oracleCase : oracleCases()) {
        const ModelSensitivities found = modelSensitivities(oracleCase.record);
        const std::size_t omega = *parameterIndexOf(&BondInputs::omega);
        // omega enters after the default probability is known, so this derivative is exactly zero.
        // Comparing bits also rules out a negative zero or a leftover from rounding.
        EXPECT_TRUE(sameBits(found.byParameter[omega].defaultProbability, 0.0));
        // A larger loss on default lowers the price and widens the spread.
        EXPECT_LT(found.byParameter[omega].bondPrice, 0.0);
        EXPECT_GT(found.byParameter[omega].spreadBasisPoints, 0.0);
    }
}

TEST(Sensitivities, TheSameBitsOnOneThreadAndOnAll) {
    BondInputs record = pricer_bond::initialBondInputs();  // 26 weekly dates
    std::optional<ModelSensitivities> first;
    withOneThreadAndWithAll([&] {
        const ModelSensitivities found = modelSensitivities(record);
        // The first run is kept as the baseline for the next; every parameter's three derivatives
        // must then repeat bit for bit.
        if (!first) {
            first = found;
            return;
        }
        for (std::size_t k = 0; k < modelParameterCount; ++k) {
            EXPECT_TRUE(sameBits(found.byParameter[k].bondPrice, first->byParameter[k].bondPrice));
            EXPECT_TRUE(sameBits(found.byParameter[k].spreadBasisPoints,
                                 first->byParameter[k].spreadBasisPoints));
            EXPECT_TRUE(sameBits(found.byParameter[k].defaultProbability,
                                 first->byParameter[k].defaultProbability));
        }
    });
}

TEST(Sensitivities, TheCsvHasOneRowPerParameterInOrder) {
    const ModelSensitivities found = modelSensitivities(oracleCases()[0].record);
    const std::string csv = sensitivitiesCsvHeader() + sensitivitiesCsvRows(found);
    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // test for the prefix.
    EXPECT_EQ(csv.rfind("parameter,bond_price,spread_bp,default_probability\nr,", 0), 0u);
    std::size_t lines = 0;
    std::string names;
    // Walks the text line by line. It relies on a newline after the last row as well: end + 1 then
    // equals the size and ends the loop.
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        // Skips the header and takes each row's name, the text before its first comma.
        if (lines > 0) {
            names += csv.substr(at, csv.find(',', at) - at) + " ";
        }
        ++lines;
        at = end + 1;
    }
    // One header line and eight parameter rows.
    EXPECT_EQ(lines, 9u);
    EXPECT_EQ(names, "r alpha beta eta sigma rho X omega ");
}

TEST(Sensitivities, ARefusedScheduleGivesNaNThroughout) {
    BondInputs record = pricer_bond::initialBondInputs();
    // Far more payment dates than the pricer accepts. The NaN has to reach the derivatives as well
    // as the values.
    record.paymentsPerYear = 1e7;
    const ModelSensitivities found = modelSensitivities(record);
    EXPECT_TRUE(std::isnan(found.values.bondPrice));
    EXPECT_TRUE(std::isnan(found.byParameter[0].defaultProbability));
}
