/*
 * Checks the rate curves built on the discount tabulation against three references: the
 * tabulation's own bits, a numerical slope of the closed-form discount factor, and the known
 * limits of the forward rate at both ends. The CSV text made from the curves is checked last.
 * Three fixed parameter records feed the tests, and nothing is changed between them.
 */
#include "discount_sum/engine/rate_curves.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "analytics/forward_rate.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "tests/support/record_bits.hpp"

using namespace discount_sum;

namespace {

// This eta is the square root of 0.001, so eta^2 is 0.001 in the long-rate check below.
const ShortRateParams initial{.r = 0.075, .alpha = 0.06, .beta = 1.0, .eta = 0.03162277660168379};
const ShortRateParams zeros{.r = 0.075, .alpha = 0.0, .beta = 1e-8, .eta = 0.0};
// With beta = 1 a mix-up of beta and beta^2 can't show; beta = 3 brings it out.
const ShortRateParams strongReversion{.r = 0.02, .alpha = 0.2, .beta = 3.0, .eta = 0.1};

TEST(RateCurves, FactorsAreTheTabulationsAndRatesFollowFromThem) {
    for (const ShortRateParams& params : {initial, zeros}) {
        const DiscountCurve tabulated = tabulateDiscountCurve(params);
        const RateCurves curves = rateCurvesOf(params);
        // Asserted before the loop, which indexes the other arrays by this size.
        ASSERT_EQ(curves.maturities.size(), 50000u);
        for (std::size_t i = 0; i < curves.maturities.size(); ++i) {
            ASSERT_TRUE(sameBits(curves.maturities[i], tabulated.maturities[i])) << i;
            ASSERT_TRUE(sameBits(curves.discountFactors[i], tabulated.factors[i])) << i;
            // Maturities start at 0.01, so the division by t never meets zero.
            ASSERT_TRUE(sameBits(curves.zeroRates[i],
                                 -std::log(tabulated.factors[i]) / tabulated.maturities[i]))
                << i;
        }
    }
}

// -d ln D / dt by a central difference of ln D, against the closed form's
// derivative: they agree to the difference's own error.
// With beta 1e-8, D's own rounding is a few 1e-16 of 1 - e^(-beta t) over
// beta, so its difference needs a wider step and a wider tolerance.
TEST(RateCurves, ForwardRateIsTheSlopeOfLnD) {
    const struct {
        ShortRateParams params;
        double step;
        double tolerance;
    } cases[] = {{initial, 1e-4, 1e-8}, {strongReversion, 1e-4, 1e-8}, {zeros, 5e-3, 2e-7}};
    for (const auto& [params, step, tolerance] : cases) {
        // The smallest t, 0.01, must stay above the widest step, 5e-3, so that t - step remains
        // positive.
        for (const double t : {0.01, 0.5, 1.0, 3.7, 10.0, 50.0, 200.0}) {
            const double slope = (std::log(analytics::discountFactor(params, t + step)) -
                                  std::log(analytics::discountFactor(params, t - step))) /
                                 (2 * step);
            EXPECT_NEAR(analytics::forwardRate(params, t), -slope, tolerance)
                << "r " << params.r << ", beta " << params.beta << ", t " << t;
        }
    }
}

TEST(RateCurves, ForwardRateStartsAtRAndTendsToTheLongRate) {
    // f(0) = r; f(infinity) = alpha / beta - eta^2 / (2 beta^2).
    EXPECT_DOUBLE_EQ(analytics::forwardRate(initial, 0.0), 0.075);
    // At t = 500 with beta = 1 the decaying terms are far below double precision, which leaves
    // 0.06 - 0.0005 = 0.0595.
    EXPECT_NEAR(analytics::forwardRate(initial, 500.0), 0.06 - 0.001 / 2, 1e-15);
    // Here eta^2 = 0.01 and 2 beta^2 = 18, which gives about 0.066111.
    EXPECT_NEAR(analytics::forwardRate(strongReversion, 500.0), 0.2 / 3 - 0.01 / 18, 1e-15);
    // Beta = 0 has to come out as not-a-number, with no exception and no special case.
    EXPECT_TRUE(std::isnan(
        analytics::forwardRate({.r = 0.075, .alpha = 0.06, .beta = 0.0, .eta = 0.03}, 1.0)));
}

TEST(RateCurves, CsvHasItsHeaderAndALinePerMaturity) {
    const std::string csv = rateCurvesCsv(rateCurvesOf(initial));
    const std::string header = "t,discount_factor,zero_rate,forward_rate\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    // 50000 maturities and the header.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 50001);
    EXPECT_EQ(csv.substr(header.size(), 5), "0.01,");
    EXPECT_NE(csv.find("\n500,"), std::string::npos);
    EXPECT_EQ(csv.back(), '\n');
}

}  // namespace
