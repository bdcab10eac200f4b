#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "literal_risk.hpp"
#include "pricer/model/converged_probability.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/sensitivities/literal_slopes.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

namespace {

// The window's record as one payment at T 0.5 (two a year), whose Q settles
// over 100, 141, 200 and 283 steps.
BondInputs autoRecord() {
    BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 2.0;
    record.seriesSteps = pricer_model::autoSeriesSteps;
    return record;
}

// The levels the engine converges on for the claim at T, each as a record of
// that many steps: the oracle differentiates the literal valuation at each
// and sums with the levels' weights, the extrapolation being linear in them.
struct LevelRecord {
    BondInputs record;
    double weight;
};

std::vector<LevelRecord> levelRecordsOf(const BondInputs& record) {
    const pricer_model::ConvergedProbability converged = pricer_model::convergedDefaultProbability(
        pricer_bond::creditParamsOf(record), record.seriesTolerance);
    EXPECT_TRUE(converged.converged);
    std::vector<LevelRecord> levels;
    for (const pricer_model::SeriesLevel& level : converged.levels) {
        BondInputs atSteps = record;
        atSteps.seriesSteps = level.steps;
        levels.push_back({atSteps, level.weight});
    }
    return levels;
}

double literalBondPrice(const BondInputs& record) {
    return literal::bondPrice(record);
}

}  // namespace

// At auto steps Q is the literal series summed over the levels with their
// weights, to the bit, and every derivative is the levels' literal
// derivatives summed alike.
TEST(AutoStepsSensitivities, AreTheLevelsLiteralDerivativesWeighted) {
    const BondInputs record = autoRecord();
    const std::vector<LevelRecord> levels = levelRecordsOf(record);
    ASSERT_GE(levels.size(), 2u);
    const ModelSensitivities found = modelSensitivities(record);
    double Q = 0.0;
    double bondPrice = 0.0;
    for (const LevelRecord& level : levels) {
        Q = level.weight * literal::recordDefaultProbability(level.record) + Q;
        bondPrice += level.weight * literal::bondPrice(level.record);
    }
    EXPECT_TRUE(sameBits(found.values.defaultProbability, Q));
    EXPECT_NEAR(found.values.bondPrice, bondPrice, 1e-12 * bondPrice);
    for (std::size_t k = 0; k < modelParameterCount; ++k) {
        const ModelParameter& parameter = modelParameters[k];
        SCOPED_TRACE(std::string(parameter.name));
        double byQ = 0.0;
        double byPrice = 0.0;
        for (const LevelRecord& level : levels) {
            byQ += level.weight *
                   literalSlope(level.record, parameter.member, literal::recordDefaultProbability);
            byPrice +=
                level.weight * literalSlope(level.record, parameter.member, literalBondPrice);
        }
        EXPECT_NEAR(found.byParameter[k].defaultProbability, byQ, 1e-7 * std::fabs(byQ) + 1e-13);
        EXPECT_NEAR(found.byParameter[k].bondPrice, byPrice, 1e-7 * std::fabs(byPrice) + 1e-13);
    }
}

// dv01 takes the record's levels at r -+ 1 bp: the levels' literal dv01s
// weighted; the duration is the weighted slope over the weighted price.
TEST(AutoStepsSensitivities, RiskTakesTheRecordsLevels) {
    const BondInputs record = autoRecord();
    const std::vector<LevelRecord> levels = levelRecordsOf(record);
    const BondRisk risk = bondRisk(record);
    double dv01 = 0.0;
    double price = 0.0;
    double slope = 0.0;
    for (const LevelRecord& level : levels) {
        const double V = literal::bondPrice(level.record);
        dv01 += level.weight * literal::shortRateDv01(level.record);
        price += level.weight * V;
        slope += level.weight * -literal::shortRateDuration(level.record) * V;
    }
    EXPECT_NEAR(risk.shortRateDv01, dv01, 1e-9 * std::fabs(dv01));
    EXPECT_NEAR(risk.shortRateDuration, -slope / price, 1e-7 * std::fabs(slope / price));
}

TEST(AutoStepsSensitivities, SameBitsWithOneThreadAndWithAll) {
    BondInputs record = autoRecord();
    record.T = 3.0;
    std::vector<ModelSensitivities> seen;
    std::vector<BondRisk> risks;
    withOneThreadAndWithAll([&] {
        seen.push_back(modelSensitivities(record));
        risks.push_back(bondRisk(record));
    });
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t k = 0; k < modelParameterCount; ++k) {
        EXPECT_TRUE(sameBits(seen[0].byParameter[k].bondPrice, seen[1].byParameter[k].bondPrice));
        EXPECT_TRUE(sameBits(seen[0].byParameter[k].defaultProbability,
                             seen[1].byParameter[k].defaultProbability));
    }
    EXPECT_TRUE(sameBits(risks[0].shortRateDv01, risks[1].shortRateDv01));
    EXPECT_TRUE(sameBits(risks[0].shortRateConvexity, risks[1].shortRateConvexity));
}
