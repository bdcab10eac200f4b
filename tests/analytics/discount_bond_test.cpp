/*
 * Checks the discount bond factor exp(A - B r) and its parts A and B. The first group compares
 * them with published figures, the textbook formula and simple special cases. The edges group
 * turns to small and large beta, where it measures discountFactor against a quadruple-precision
 * reference, and then to ordinary records, where the result must equal the literal exponent bit
 * for bit. Together they pin both forms and the domain in which the literal one has to be kept.
 */
#include "analytics/discount_bond.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analytics/abs_value.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/quad_closed_forms.hpp"

using namespace analytics;

namespace {

// eta is the square root of 0.001, so eta^2 is 0.001 in the formulas below.
const ShortRateParams initialRecord{
    .r = 0.075, .alpha = 0.06, .beta = 1.0, .eta = 0.03162277660168379};

TEST(DiscountBond, PublishedHalfYearValues) {
    // B is (1 - e^-0.5) / 1 = 0.393469... here. Each tolerance is half a unit of the last decimal
    // quoted.
    EXPECT_NEAR(bondB(1.0, 0.5), 0.39346934029, 5e-12);
    EXPECT_NEAR(bondA(initialRecord, 0.5), -0.0063772787833, 5e-14);
    EXPECT_NEAR(discountFactor(initialRecord, 0.5), 0.96474884159, 5e-12);
}

TEST(DiscountBond, AgreesWithTheTextbookFormOfA) {
    for (double T : {0.01, 0.5, 3.0, 30.0}) {
        const double B = bondB(initialRecord.beta, T);
        const double eta2 = initialRecord.eta * initialRecord.eta;
        const double textbook =
            (B - T) * (initialRecord.alpha / initialRecord.beta - eta2 / (2 * initialRecord.beta)) -
            eta2 * B * B / (4 * initialRecord.beta);
        // The 1 + |textbook| makes the tolerance absolute for small values and relative for large
        // ones.
        EXPECT_NEAR(bondA(initialRecord, T), textbook, 1e-12 * (1 + std::fabs(textbook))) << T;
    }
}

TEST(DiscountBond, ZeroMaturityIsExactlyOne) {
    // Compared exactly: at T = 0 the exponent is 0, and exp(0) is 1 without rounding.
    EXPECT_EQ(discountFactor(initialRecord, 0.0), 1.0);
}

TEST(DiscountBond, NoDriftNoVolatilityIsPlainExponentialDiscounting) {
    const ShortRateParams zeros{.r = 0.075, .alpha = 0.0, .beta = 1e-8, .eta = 0.0};
    for (double T : {0.01, 0.1, 1.0, 10.0}) {
        EXPECT_EQ(bondA(zeros, T), 0.0) << T;
        // B / T is about 1 - beta T / 2, so even at T = 10 it is only 5e-8 below 1.
        EXPECT_NEAR(bondB(zeros.beta, T) / T, 1.0, 1e-7) << T;
    }
}

// Pins NaN for a beta of exactly 0; the limit of no reversion is tested further down with a beta
// of 1e-12.
TEST(DiscountBond, ZeroMeanReversionIsNotANumber) {
    ShortRateParams params = initialRecord;
    params.beta = 0.0;
    EXPECT_TRUE(std::isnan(discountFactor(params, 1.0)));
}

TEST(AbsValue, IsTheAbsoluteValue) {
    EXPECT_EQ(absValue(-2.5), 2.5);
    EXPECT_EQ(absValue(2.5), 2.5);
    // -0.0 == 0.0 holds, so only the sign bit can show that the sign was dropped.
    EXPECT_FALSE(std::signbit(absValue(-0.0)));
}

namespace edges {

using analytics::ShortRateParams;

// The exponent put together directly from A and B, as the yardstick for the bit comparison below.
double literalFactor(ShortRateParams params, double T) {
    return std::exp(bondA(params, T) - bondB(params.beta, T) * params.r);
}

// Where the literal differences cancel (a small beta against eta^2 / beta^3,
// alpha / beta^2 and r / beta) or exp(-beta T) vanishes, D is the closed form
// to within the tolerance that decides between the two forms.
TEST(DiscountBondAtTheEdges, AgreesWithTheQuadrupleClosedForm) {
    const ShortRateParams base = initialRecord;
    for (double beta : {1e-12, 1e-10, 1e-8, 1e-6, 1e-4, 1e-2, 20.0}) {
        for (double T : {1e-6, 0.01, 1.0, 30.0, 100.0, 500.0}) {
            ShortRateParams params = base;
            params.beta = beta;
            const double expected = quad_reference::discountFactor(params, T);
            const double actual = discountFactor(params, T);
            // Kept apart because inf / inf is NaN, which would fail the ratio test below.
            if (std::isinf(expected)) {
                // With almost no reversion eta^2 T^3 / 6 outgrows the rest:
                // D(500) is e^13000 at beta 1e-12, beyond any double.
                EXPECT_EQ(actual, expected) << beta << " " << T;
                continue;
            }
            ASSERT_TRUE(std::isfinite(actual)) << beta << " " << T;
            EXPECT_NEAR(actual / expected, 1.0, 2 * closedFormTolerance) << beta << " " << T;
        }
    }
}

// The literal form gave D(1) = 0.94024 for beta 1e-6 and alpha 0.
TEST(DiscountBondAtTheEdges, MatchesTheLimitOfNoMeanReversion) {
    for (double T : {0.01, 1.0, 10.0}) {
        ShortRateParams params = initialRecord;
        params.beta = 1e-12;
        const double eta2 = params.eta * params.eta;
        // The exponent as beta goes to 0: for T = 1 it is -0.075 - 0.03 + 0.000167, a factor of
        // about 0.9005.
        const double limit =
            std::exp(-params.r * T - params.alpha * T * T / 2 + eta2 * T * T * T / 6);
        EXPECT_NEAR(discountFactor(params, T) / limit, 1.0, 1e-10) << T;
    }
    ShortRateParams noDrift = initialRecord;
    noDrift.beta = 1e-6;
    noDrift.alpha = 0.0;
    EXPECT_NEAR(discountFactor(noDrift, 1.0) / quad_reference::discountFactor(noDrift, 1.0), 1.0,
                closedFormTolerance);
}

// Random records of the ordinary domain, and the Zeros preset whose figures
// are published: the literal exponent, bit for bit.
TEST(DiscountBondAtTheEdges, KeepsTheLiteralBitsWhereTheyHold) {
    std::mt19937_64 random(20261224);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int n = 0; n < 2000; ++n) {
        // The braces evaluate the draws from left to right, so the fixed seed yields the same
        // records on each run. beta is drawn evenly in its logarithm, which puts half the records
        // below 1.
        const ShortRateParams params{.r = uniform(-0.02, 0.2),
                                     .alpha = uniform(0.0, 0.15),
                                     .beta = std::exp(uniform(std::log(0.05), std::log(20.0))),
                                     .eta = uniform(0.0, 0.1)};
        const double T = std::exp(uniform(std::log(1e-4), std::log(500.0)));
        ASSERT_EQ(bitsOf(discountFactor(params, T)), bitsOf(literalFactor(params, T)))
            << params.r << " " << params.alpha << " " << params.beta << " " << params.eta << " "
            << T;
    }
    const ShortRateParams zeros{.r = 0.075, .alpha = 0.0, .beta = 1e-8, .eta = 0.0};
    for (int i = 1; i <= 50000; ++i) {
        // Multiplied out afresh each time, so rounding doesn't build up over the 50000 steps to t
        // = 500.
        const double t = i * 0.01;
        ASSERT_EQ(bitsOf(discountFactor(zeros, t)), bitsOf(literalFactor(zeros, t))) << t;
    }
}

}  // namespace edges

}  // namespace
