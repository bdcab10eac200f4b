// The default probability at the edges of the model: a beta T past the
// overflow of exp(beta t), a beta too small for the literal differences, and
// maturities of 1e-16. There Q, D and the price are the series on moments
// from the quadruple-precision closed forms; elsewhere they are the literal
// valuation's bits.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "analytics/discount_bond.hpp"
#include "analytics/normal_cdf.hpp"
#include "literal_pricer.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/initial_claim.hpp"
#include "tests/support/quad_closed_forms.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_model;

namespace {

// The 200-step series as its recursion reads, on the reference moments.
double referenceDefaultProbability(const CreditParams& p) {
    constexpr int steps = 200;
    std::vector<double> mean(steps + 1), variance(steps + 1), passage(steps + 1);
    for (int i = 1; i <= steps; ++i) {
        const double t = (i * p.T) * 0.005;
        mean[i] = quad_reference::mean(p, t);
        variance[i] = quad_reference::variance(p, t);
    }
    double Q = 0.0;
    for (int i = 1; i <= steps; ++i) {
        double s = 0.0;
        for (int j = 1; j < i; ++j) {
            s += analytics::normalCdf((mean[j] - mean[i]) / std::sqrt(variance[i] - variance[j])) *
                 passage[j];
        }
        passage[i] = analytics::normalCdf((-std::log(p.X) - mean[i]) / std::sqrt(variance[i])) - s;
        Q += passage[i];
    }
    return Q;
}

struct Edge {
    const char* name;
    double beta;
    double T;
    double eta = 0.03162277660168379;
};

void PrintTo(const Edge& edge, std::ostream* out) {
    *out << edge.name;
}

class AtTheEdge : public testing::TestWithParam<Edge> {};

TEST_P(AtTheEdge, QDAndThePriceAreTheClosedForms) {
    CreditParams p = initialClaim(GetParam().T);
    p.beta = GetParam().beta;
    p.eta = GetParam().eta;
    const double expectedQ = referenceDefaultProbability(p);
    const double expectedD = quad_reference::discountFactor(shortRateOf(p), p.T);
    withOneThreadAndWithAll([&] {
        const double Q = defaultProbability(p);
        const double price = riskyZeroPrice(p);
        ASSERT_TRUE(Q >= 0.0 && Q <= 1.0) << Q;
        EXPECT_NEAR(Q, expectedQ, 1e-10 + 1e-9 * expectedQ);
        EXPECT_NEAR(price, expectedD * (1 - p.omega * expectedQ), 1e-9 * expectedD);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Records, AtTheEdge,
    testing::Values(Edge{"BetaTimesT700", 20.0, 35.0}, Edge{"BetaTimesT709_8", 20.0, 35.49},
                    Edge{"BetaTimesT720", 20.0, 36.0}, Edge{"BetaTimesT2000", 20.0, 100.0},
                    Edge{"BetaTimesT720NoRateVolatility", 20.0, 36.0, 0.0},
                    Edge{"Beta1e_3", 1e-3, 1.0}, Edge{"Beta1e_5AtShortT", 1e-5, 0.05},
                    Edge{"Beta1e_7", 1e-7, 1.0}, Edge{"Beta1e_9", 1e-9, 10.0},
                    Edge{"Beta1e_12", 1e-12, 1.0}, Edge{"Beta1e_12AtShortT", 1e-12, 0.01},
                    Edge{"Beta1e_300", 1e-300, 1.0},
                    Edge{"BetaLimit", pricer_model::betaLimit, 1.0},
                    Edge{"BetaLimitAtT30", pricer_model::betaLimit, 30.0},
                    Edge{"BetaLimitAtShortT", pricer_model::betaLimit, 0.01},
                    Edge{"T1e_6", 1.0, 1e-6}, Edge{"T1e_12", 1.0, 1e-12},
                    Edge{"T9e_17", 1.0, 9e-17}),
    [](const testing::TestParamInfo<Edge>& test) { return std::string(test.param.name); });

// A bond whose last dates lie past beta T = 709 is valued: every date's
// price is the closed forms', so P, d and m are finite, and its dates up to
// 35 years keep the literal bits.
TEST(AtTheEdgeOfABond, ManyDatesPastTheOverflowOfExpBetaT) {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.beta = 20.0;
    record.T = 36.0;
    record.paymentsPerYear = 2.0;
    const pricer_bond::CouponDebtOutcome outcome = pricer_bond::valueCouponDebt(record);
    EXPECT_TRUE(std::isfinite(outcome.value.P) && std::isfinite(outcome.value.d) &&
                std::isfinite(outcome.value.m))
        << outcome.value.P;
    for (const double T : {1.0, 35.0, 35.5, 36.0}) {
        CreditParams p = pricer_bond::creditParamsOf(record);
        p.T = T;
        const double price = riskyZeroPrice(p);
        const double D = quad_reference::discountFactor(shortRateOf(p), T);
        EXPECT_NEAR(price, D * (1 - p.omega * referenceDefaultProbability(p)), 1e-9) << T;
        if (T <= 35.0) {
            EXPECT_EQ(bitsOf(price), bitsOf(literal::riskyZeroPrice(p))) << T;
        }
    }
}

// Random records of the ordinary domain: the literal valuation's bits.
TEST(OrdinaryRecords, KeepTheLiteralBits) {
    std::mt19937_64 random(20261224);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int n = 0; n < 24; ++n) {
        const CreditParams p{.rho = uniform(-1.0, 1.0),
                             .sigma = uniform(0.05, 0.6),
                             .eta = uniform(0.0, 0.1),
                             .beta = std::exp(uniform(std::log(0.05), std::log(20.0))),
                             .alpha = uniform(0.0, 0.15),
                             .r = uniform(-0.02, 0.2),
                             .T = std::exp(uniform(std::log(0.01), std::log(30.0))),
                             .X = uniform(1.05, 3.0),
                             .omega = uniform(0.0, 1.0)};
        SCOPED_TRACE(testing::Message() << "rho " << p.rho << " sigma " << p.sigma << " eta "
                                        << p.eta << " beta " << p.beta << " T " << p.T);
        const double literalQ = literal::defaultProbability(p);
        const double literalPrice = literal::riskyZeroPrice(p);
        withOneThreadAndWithAll([&] {
            EXPECT_EQ(bitsOf(defaultProbability(p)), bitsOf(literalQ));
            EXPECT_EQ(bitsOf(riskyZeroPrice(p)), bitsOf(literalPrice));
        });
    }
}

namespace series_steps {

// With eta 0 and r = alpha / beta the rate is constant, the log ratio a
// Brownian motion with drift r - sigma^2 / 2, and the probability of reaching
// the threshold by T is the reflection formula's.
double firstPassageProbability(const CreditParams& p) {
    const auto normal = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    const double drift = p.r - 0.5 * p.sigma * p.sigma;
    const double distance = std::log(p.X);
    const double spread = p.sigma * std::sqrt(p.T);
    return normal((-distance - drift * p.T) / spread) +
           std::exp(-2.0 * drift * distance / (p.sigma * p.sigma)) *
               normal((-distance + drift * p.T) / spread);
}

// A step of T / N misses the crossings between grid points: the error falls
// as N grows, and ten times the steps at least halve it.
TEST(SeriesSteps, ConvergeToTheFirstPassageProbabilityAtAConstantRate) {
    const CreditParams p{.rho = -0.25,
                         .sigma = 0.05,
                         .eta = 0.0,
                         .beta = 1.0,
                         .alpha = 0.075,
                         .r = 0.075,
                         .T = 30.0,
                         .X = 1.05,
                         .omega = 0.3};
    const double exact = firstPassageProbability(p);
    double previous = 1.0;
    for (const int steps : {200, 800}) {
        const double error = std::fabs(defaultProbability(p, steps) - exact);
        EXPECT_LT(error, previous) << steps;
        previous = error;
    }
    const double at200 = std::fabs(defaultProbability(p, 200) - exact);
    const double fine = defaultProbability(p, 2000);
    EXPECT_LE(std::fabs(fine - exact), at200 / 2);
    withOneThreadAndWithAll([&] { EXPECT_EQ(bitsOf(defaultProbability(p, 2000)), bitsOf(fine)); });
}

TEST(SeriesSteps, TwoHundredAreTheModelsOwnSeries) {
    for (const double T : {0.5, 5.0}) {
        const CreditParams p = initialClaim(T);
        EXPECT_EQ(bitsOf(defaultProbability(p, 200)), bitsOf(literal::defaultProbability(p)));
        EXPECT_EQ(bitsOf(riskyZeroPrice(p, 200)), bitsOf(literal::riskyZeroPrice(p)));
    }
}

}  // namespace series_steps

}  // namespace
