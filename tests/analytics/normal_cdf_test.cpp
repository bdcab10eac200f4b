/*
 * Checks normalCdf against published values, then its symmetry, its far tails and NaN. The exact
 * comparisons hold it to the way it forms results, not just to their size.
 */
#include "analytics/normal_cdf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace analytics;

namespace {

// Published values, to 11 significant digits.
struct CdfCase {
    double x;
    double expected;
};

class NormalCdfValues : public testing::TestWithParam<CdfCase> {};

TEST_P(NormalCdfValues, MatchToElevenDigits) {
    const auto [x, expected] = GetParam();
    // The published value at 0 is 5.2e-10 above one half, so an exact 0.5 would fail here.
    EXPECT_NEAR(normalCdf(x), expected, 5e-12);
}

INSTANTIATE_TEST_SUITE_P(Published, NormalCdfValues,
                         testing::Values(CdfCase{0.0, 0.50000000052}, CdfCase{-0.0, 0.50000000052},
                                         CdfCase{1.0, 0.84134474044},
                                         CdfCase{1.96, 0.97500217484}));

TEST(NormalCdf, NegativeArgumentsAreOneMinusThePositive) {
    // Zero is left out: both signs of it give 0.50000000052, which isn't one minus itself.
    for (double x : {1e-9, 0.1, 0.5, 1.0, 2.5, 4.0, 7.9}) {
        EXPECT_EQ(normalCdf(-x), 1.0 - normalCdf(x)) << x;
        // Formed as 1 - w, a negative argument's result is a multiple of 2^-53.
        const double scaled = std::ldexp(normalCdf(-x), 53);
        EXPECT_EQ(scaled, std::floor(scaled)) << x;
    }
}

TEST(NormalCdf, FarTailsAreExactlyZeroAndOne) {
    EXPECT_EQ(normalCdf(-8.3), 0.0);
    EXPECT_EQ(normalCdf(-40.0), 0.0);
    EXPECT_EQ(normalCdf(8.3), 1.0);
    // With the first check this places the drop to exactly zero between -8.3 and -8.28.
    EXPECT_GT(normalCdf(-8.28), 0.0);
}

TEST(NormalCdf, NanGivesNan) {
    EXPECT_TRUE(std::isnan(normalCdf(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
