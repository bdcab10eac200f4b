#include "pricer/model/converged_probability.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "first_passage_closed_form.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_model;

namespace {

constexpr double constantRate = 0.06;

// eta 0 and r = alpha / beta: the short rate stays at r, and first passage
// has its closed form.
CreditParams atConstantRate(double sigma, double X, double T) {
    return CreditParams{.rho = -0.25,
                        .sigma = sigma,
                        .eta = 0.0,
                        .beta = 1.0,
                        .alpha = constantRate,
                        .r = constantRate,
                        .T = T,
                        .X = X,
                        .omega = 0.3};
}

// The series' limit is that of its own distribution function, the
// fifth-degree polynomial (error below 7.5e-8 an evaluation): over this grid
// the limit stands up to about 1.04e-6 from the exact first passage (the
// recursion taken with the C library's erfc at 1,600 steps moves by that
// much), a share no step count can remove and the estimate does not count.
constexpr double distributionFunctionShare = 2e-6;

struct GridPoint {
    double sigma;
    double X;
    double T;
};

std::vector<GridPoint> closedFormGrid() {
    std::vector<GridPoint> grid;
    for (const double sigma : {0.05, 0.1, 0.2, 0.4}) {
        for (const double X : {1.05, 1.2, 1.5, 2.0, 3.0}) {
            for (const double T : {0.5, 2.0, 10.0, 30.0}) {
                grid.push_back({sigma, X, T});
            }
        }
    }
    return grid;
}

std::string nameOf(const GridPoint& point) {
    return "sigma " + std::to_string(point.sigma) + ", X " + std::to_string(point.X) + ", T " +
           std::to_string(point.T);
}

}  // namespace

// The hard corner: 200 steps are a quarter low, 3,200 still 2e-3; the limit
// is within the tolerance and the estimate covers the actual error.
TEST(ConvergedDefaultProbability, MeetsTheClosedFormAtTheHardCorner) {
    const CreditParams p = atConstantRate(0.05, 1.05, 30.0);
    const double exact = oracle::firstPassageAtConstantRate(0.05, constantRate, 30.0, 1.05);
    EXPECT_NEAR(exact, 0.100949, 5e-7);
    EXPECT_LT(defaultProbability(p, 3200) - exact, -1.9e-3);
    const ConvergedProbability converged = convergedDefaultProbability(p);
    ASSERT_TRUE(converged.converged);
    EXPECT_LE(converged.error, defaultSeriesTolerance);
    const double actual = std::fabs(converged.defaultProbability - exact);
    EXPECT_LE(actual, defaultSeriesTolerance);
    EXPECT_LE(actual, 3.0 * converged.error + distributionFunctionShare);
}

// Over sigma 0.05 to 0.4, X 1.05 to 3 and T 0.5 to 30: every Q the ladder
// settles is within the tolerance of the closed form and within three
// estimates of it; where 4,000 steps cannot settle it, the estimate says so
// (it exceeds the tolerance, or the grid does not resolve the start of
// passage) and still covers the actual error.
TEST(ConvergedDefaultProbability, MeetsTheClosedFormOverTheGrid) {
    int unsettled = 0;
    for (const GridPoint& point : closedFormGrid()) {
        SCOPED_TRACE(nameOf(point));
        const ConvergedProbability converged =
            convergedDefaultProbability(atConstantRate(point.sigma, point.X, point.T));
        const double exact =
            oracle::firstPassageAtConstantRate(point.sigma, constantRate, point.T, point.X);
        const double actual = std::fabs(converged.defaultProbability - exact);
        EXPECT_LE(actual, 3.0 * converged.error + distributionFunctionShare);
        if (converged.converged) {
            EXPECT_LE(converged.error, defaultSeriesTolerance);
            EXPECT_LE(actual, defaultSeriesTolerance);
        } else {
            ++unsettled;
            EXPECT_GT(converged.error, defaultSeriesTolerance);
            if (!converged.startResolved) {
                EXPECT_EQ(converged.error, INFINITY);
            }
            EXPECT_EQ(converged.finestSteps, mostSeriesSteps);
        }
    }
    // X 1.05 at T 30 with sigma 0.1 (the estimate stays above 1e-5) and with
    // sigma 0.4 (4,000 steps of 0.0075 years still step past
    // (ln X)^2 / sigma^2 = 0.015 years / 2) need more than 4,000 steps.
    EXPECT_LE(unsettled, 2);
}

// A tighter tolerance climbs further and is met as stated.
TEST(ConvergedDefaultProbability, TighterToleranceClimbsFurther) {
    const CreditParams p = atConstantRate(0.2, 1.4, 10.0);
    const double exact = oracle::firstPassageAtConstantRate(0.2, constantRate, 10.0, 1.4);
    const ConvergedProbability loose = convergedDefaultProbability(p, 1e-3);
    const ConvergedProbability tight = convergedDefaultProbability(p, 1e-6);
    ASSERT_TRUE(loose.converged);
    ASSERT_TRUE(tight.converged);
    EXPECT_LT(loose.finestSteps, tight.finestSteps);
    EXPECT_LE(std::fabs(loose.defaultProbability - exact), 1e-3);
    EXPECT_LE(std::fabs(tight.defaultProbability - exact), 1e-6 + distributionFunctionShare);
}

// The limit is the weighted sum of the series at its levels, the weights
// removing a constant's error terms: they add to 1.
TEST(ConvergedDefaultProbability, IsTheWeightedSumOfItsLevels) {
    const CreditParams p = atConstantRate(0.1, 1.2, 2.0);
    const ConvergedProbability converged = convergedDefaultProbability(p);
    ASSERT_FALSE(converged.levels.empty());
    double weights = 0.0;
    double sum = 0.0;
    for (const SeriesLevel& level : converged.levels) {
        weights += level.weight;
        sum = level.weight * defaultProbability(p, level.steps) + sum;
    }
    EXPECT_NEAR(weights, 1.0, 1e-12);
    EXPECT_TRUE(sameBits(sum, converged.defaultProbability));
    EXPECT_TRUE(sameBits(defaultProbabilityAtLevels(p, converged.levels), sum));
    EXPECT_EQ(seriesLevelsOf(p, autoSeriesSteps, defaultSeriesTolerance).size(),
              converged.levels.size());
    ASSERT_EQ(seriesLevelsOf(p, 300, defaultSeriesTolerance).size(), 1u);
    EXPECT_EQ(seriesLevelsOf(p, 300, defaultSeriesTolerance).front().steps, 300);
    EXPECT_EQ(converged.levels.back().steps, converged.finestSteps);
}

TEST(ConvergedDefaultProbability, SameBitsWithOneThreadAndWithAll) {
    const CreditParams p = atConstantRate(0.05, 1.05, 30.0);
    std::vector<double> seen;
    withOneThreadAndWithAll([&] {
        const ConvergedProbability converged = climbSeriesLadder(p);
        seen.push_back(converged.defaultProbability);
        seen.push_back(converged.error);
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(sameBits(seen[0], seen[2]));
    EXPECT_TRUE(sameBits(seen[1], seen[3]));
    const ConvergedProbability remembered = convergedDefaultProbability(p);
    EXPECT_TRUE(sameBits(remembered.defaultProbability, seen[0]));
    EXPECT_TRUE(sameBits(convergedDefaultProbability(p).defaultProbability, seen[0]));
}

// Out of the model the estimate is NaN and never met.
TEST(ConvergedDefaultProbability, NaNIsNeverConverged) {
    CreditParams p = atConstantRate(0.2, -1.0, 5.0);
    const ConvergedProbability converged = convergedDefaultProbability(p);
    EXPECT_FALSE(converged.converged);
    EXPECT_TRUE(std::isnan(converged.defaultProbability));
    EXPECT_TRUE(std::isnan(converged.error));
}
