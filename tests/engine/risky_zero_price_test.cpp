/*
 * Holds the engine's discount factor, default probability and price to two references: published
 * figures within a tolerance, and the literal pricer bit for bit. Most cases start from
 * initialClaim and change one or two fields. Comparing through bitsOf lets NaN equal NaN and tells
 * 0.0 from -0.0, which a plain comparison of doubles does not. The last test holds the valuation
 * of many maturities at once to the single-claim functions.
 */
#include "pricer/model/risky_zero_price.hpp"
#include "pricer/model/many_claims.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analytics/discount_bond.hpp"
#include "literal_pricer.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/initial_claim.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_model;
using namespace analytics;

namespace {

// One claim's maturity and its expected results, tied together by P = D (1 - 0.3 Q). For the half
// year, 0.96474884159 * (1 - 0.0031622880) = 0.961698028.
struct PublishedPrice {
    const char* name;
    double T;
    double D;
    double Q;
    double P;
};

// Names the case in test listings.
void PrintTo(const PublishedPrice& c, std::ostream* out) {
    *out << c.name;
}

class PublishedRiskyZeroPrice : public testing::TestWithParam<PublishedPrice> {};

// Values to 11 significant digits.
TEST_P(PublishedRiskyZeroPrice, EngineAndLiteralFormGiveThem) {
    const PublishedPrice published = GetParam();
    const CreditParams p = initialClaim(published.T);
    // D and P lie between 0.1 and 1, so 11 significant digits end at 1e-11 and an absolute
    // tolerance fits them. Q can be far smaller and gets a relative one: at half a year 0.0105 *
    // 1e-10 is about 1e-12, its own last digit.
    const double tolerance = 1e-11;
    EXPECT_NEAR(discountFactor(shortRateOf(p), p.T), published.D, tolerance);
    EXPECT_NEAR(defaultProbability(p), published.Q, published.Q * 1e-10);
    EXPECT_NEAR(riskyZeroPrice(p), published.P, tolerance);
    EXPECT_NEAR(literal::defaultProbability(p), published.Q, published.Q * 1e-10);
    EXPECT_NEAR(literal::riskyZeroPrice(p), published.P, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PublishedRiskyZeroPrice,
    testing::Values(PublishedPrice{"HalfYear", 0.5, 0.96474884159, 0.010540960133, 0.96169802786},
                    PublishedPrice{"FiveYears", 5.0, 0.73114593315, 0.28542952782, 0.66853874161}),
    [](const testing::TestParamInfo<PublishedPrice>& test) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so the cases are named in words and not by their T.
        return std::string(test.param.name);
    });

TEST(RiskyZeroPrice, FirstPassageTermOfTheExampleIsExactlyZero) {
    // The bits rule out a tiny positive term as well as -0.0.
    EXPECT_EQ(bitsOf(literal::passageTerm(1, initialClaim(0.5))), bitsOf(0.0));
}

TEST(RiskyZeroPrice, NoLossInDefaultGivesTheDiscountFactor) {
    CreditParams p = initialClaim(2.0);
    // With omega 0 the factor 1 - omega Q is exactly 1 for a finite Q, so even the last bit of the
    // discount factor must survive.
    p.omega = 0.0;
    EXPECT_EQ(bitsOf(riskyZeroPrice(p)), bitsOf(discountFactor(shortRateOf(p), p.T)));
}

// The field is written after initialClaim has set T, so a call that names T as the field overrides
// the third argument.
CreditParams withField(double CreditParams::*field, double value, double T) {
    CreditParams p = initialClaim(T);
    p.*field = value;
    return p;
}

CreditParams farFromTheThreshold(double rho, double T) {
    CreditParams p = withField(&CreditParams::X, 20.0, T);
    p.rho = rho;
    return p;
}

// Stored grid terms, distribution values formed ahead of the recursion and
// rows shared among threads must reproduce the literal series to the last
// bit, NaN included. Far from the threshold the early passage terms are
// exactly zero; with rho = -10 the variance falls after a year, so NaN
// transitions appear, also among those zero terms.
TEST(RiskyZeroPrice, SameBitsAsTheLiteralSeries) {
    const CreditParams cases[] = {
        farFromTheThreshold(-0.25, 5.0),
        farFromTheThreshold(-10.0, 3.0),
        withField(&CreditParams::rho, -10.0, 3.0),
        initialClaim(0.5),
        initialClaim(5.0),
        initialClaim(1.0 / 52.0),
        withField(&CreditParams::beta, 0.0, 0.5),
        withField(&CreditParams::X, -1.0, 0.5),
        withField(&CreditParams::T, 0.0, 0.0),
        withField(&CreditParams::rho, -2.5, 3.0),
        withField(&CreditParams::rho, 2.5, 3.0),
    };
    for (const CreditParams& p : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rho " << p.rho << " beta " << p.beta << " T " << p.T << " X " << p.X);
        // The literal values are formed once, outside the lambda, so each run of it is held to the
        // same bits.
        const double literalPrice = literal::riskyZeroPrice(p);
        const double literalQ = literal::defaultProbability(p);
        withOneThreadAndWithAll([&] {
            EXPECT_EQ(bitsOf(riskyZeroPrice(p)), bitsOf(literalPrice));
            EXPECT_EQ(bitsOf(defaultProbability(p)), bitsOf(literalQ));
        });
    }
}

// Such inputs are not refused or clamped; the NaN comes through to the price. The log of X = -1 is
// NaN, and at T = 0 all grid times coincide, so the transition terms divide 0 by 0.
TEST(RiskyZeroPrice, OutOfDomainInputsGiveNaN) {
    EXPECT_TRUE(std::isnan(riskyZeroPrice(withField(&CreditParams::beta, 0.0, 0.5))));
    EXPECT_TRUE(std::isnan(riskyZeroPrice(withField(&CreditParams::X, -1.0, 0.5))));
    EXPECT_TRUE(std::isnan(riskyZeroPrice(withField(&CreditParams::T, 0.0, 0.0))));
}

TEST(RiskyZeroPrice, APriceDoesNotDependOnTheOneBefore) {
    // The five-year claim in between would show up in the third price if any grid terms stored for
    // it were used again.
    const double first = riskyZeroPrice(initialClaim(0.5));
    (void)riskyZeroPrice(initialClaim(5.0));
    EXPECT_EQ(bitsOf(riskyZeroPrice(initialClaim(0.5))), bitsOf(first));
}

TEST(RiskyZeroPrice, TermFormsMatchTheSeries) {
    const CreditParams p = initialClaim(0.5);
    double Q = 0.0;
    for (int i = 1; i <= seriesSteps; ++i) {
        // Floating-point sums depend on their order, so the terms are added from i = 1 upwards;
        // another order could change the last bits.
        Q = literal::passageTerm(i, p) + Q;
    }
    EXPECT_EQ(bitsOf(Q), bitsOf(defaultProbability(p)));
    EXPECT_EQ(bitsOf(literal::varianceTerm(0.0, p)), bitsOf(0.0));
}

// Many maturities at once, in parallel, against one claim at a time, NaN
// maturities and out-of-domain ones included.
TEST(RiskyClaims, ManyAtOnceGiveTheBitsOfOneAtATime) {
    std::vector<double> maturities;
    for (int i = 1; i <= 120; ++i) {
        // The spacing grows with i squared, from about 0.001 years at i = 1 to 0.05 * 14400 / 48 =
        // 15 years at i = 120.
        maturities.push_back(0.05 * i * i / 48.0);
    }
    maturities.push_back(0.0);
    maturities.push_back(-1.0);
    maturities.push_back(std::nan(""));
    const CreditParams p = initialClaim(0.5);
    withOneThreadAndWithAll([&] {
        const std::vector<ClaimValue> claims = valueClaimsAtMaturities(p, maturities);
        // The loop below indexes claims by maturity, so a wrong size has to end this run first.
        ASSERT_EQ(claims.size(), maturities.size());
        for (std::size_t i = 0; i < maturities.size(); ++i) {
            CreditParams one = p;
            one.T = maturities[i];
            SCOPED_TRACE(testing::Message() << "T " << one.T);
            // Result i must belong to maturity i, whatever order the claims were valued in.
            EXPECT_EQ(bitsOf(claims[i].T), bitsOf(one.T));
            EXPECT_EQ(bitsOf(claims[i].riskyZeroPrice), bitsOf(riskyZeroPrice(one)));
            EXPECT_EQ(bitsOf(claims[i].defaultProbability), bitsOf(defaultProbability(one)));
            EXPECT_EQ(bitsOf(claims[i].discountFactor),
                      bitsOf(discountFactor(shortRateOf(one), one.T)));
        }
    });
}

}  // namespace
