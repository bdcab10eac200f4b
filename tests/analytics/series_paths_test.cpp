// Random records across every input's range, maturities from 0.05 to 30,
// valued by the engine on the vector path BREVANT_VECTOR_PATH names (ctest
// runs these once per path) against the literal form: Q, D and the risky
// price of the zero-coupon claim, P, d and m of the coupon bond, bit for bit,
// with one thread and with all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>

#include "analytics/discount_bond.hpp"
#include "analytics/vector_path.hpp"
#include "literal_pricer.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/commands/pricer_record.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_model;

namespace {

using Random = std::mt19937_64;

double uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Maturities log-uniform over [0.05, 30]; rho mostly inside [-1, 1], now and
// then beyond 2, where the variance can fall and transitions turn NaN.
CreditParams randomClaim(Random& random) {
    CreditParams p;
    p.rho = random() % 10 == 0 ? uniform(random, -3.0, 3.0) : uniform(random, -1.0, 1.0);
    p.sigma = uniform(random, 0.01, 0.6);
    p.eta = uniform(random, 0.0, 0.1);
    p.beta = uniform(random, 0.02, 3.0);
    p.alpha = uniform(random, 0.0, 0.15);
    p.r = uniform(random, 0.0, 0.15);
    p.T = 0.05 * std::pow(600.0, uniform(random, 0.0, 1.0));
    p.X = uniform(random, 1.01, 4.0);
    p.omega = uniform(random, 0.0, 1.0);
    return p;
}

// The path named is the one taken, where the machine has it; else the
// widest it has.
TEST(SeriesOnThisPath, RunsOnThePathNamed) {
    const char* named = std::getenv("BREVANT_VECTOR_PATH");
    const auto path = named == nullptr ? std::nullopt : analytics::vectorPathNamed(named);
    if (path && analytics::isSupported(*path)) {
        EXPECT_EQ(analytics::activeVectorPath(), *path);
    } else {
        EXPECT_TRUE(analytics::isSupported(analytics::activeVectorPath()));
    }
}

TEST(SeriesOnThisPath, RandomClaimsGiveTheLiteralBits) {
    SCOPED_TRACE(analytics::nameOf(analytics::activeVectorPath()));
    Random random(20261224);
    for (int n = 0; n < 300; ++n) {
        const CreditParams p = randomClaim(random);
        SCOPED_TRACE(testing::Message() << "claim " << n << " rho " << p.rho << " T " << p.T);
        const double literalQ = literal::defaultProbability(p);
        const double literalPrice = literal::riskyZeroPrice(p);
        const double D = analytics::discountFactor(shortRateOf(p), p.T);
        withOneThreadAndWithAll([&] {
            EXPECT_EQ(bitsOf(defaultProbability(p)), bitsOf(literalQ));
            EXPECT_EQ(bitsOf(riskyZeroPrice(p)), bitsOf(literalPrice));
            EXPECT_EQ(bitsOf(riskyZeroPrice(p)), bitsOf(D - literalQ * D * p.omega));
        });
    }
}

// Coarse schedules keep the literal form's cost in bounds: up to 360 dates.
TEST(SeriesOnThisPath, RandomBondsGiveTheLiteralBits) {
    SCOPED_TRACE(analytics::nameOf(analytics::activeVectorPath()));
    Random random(20261225);
    const double paymentsPerYear[] = {1, 2, 4, 12};
    for (int n = 0; n < 16; ++n) {
        const CreditParams p = randomClaim(random);
        pricer_commands::PricerRecord record = pricer_commands::initialPricerRecord();
        record.rho = p.rho;
        record.sigma = p.sigma;
        record.eta = p.eta;
        record.beta = p.beta;
        record.alpha = p.alpha;
        record.r = p.r;
        record.X = p.X;
        record.omega = p.omega;
        record.paymentsPerYear = paymentsPerYear[random() % std::size(paymentsPerYear)];
        record.T = std::ceil(p.T * record.paymentsPerYear) / record.paymentsPerYear;
        record.C = uniform(random, 0.0, 10.0);
        SCOPED_TRACE(testing::Message() << "bond " << n << " T " << record.T << " payments "
                                        << record.paymentsPerYear);
        pricer_commands::PricerRecord literalRecord = record;
        const double literalM = literal::pricedOnceValueCouponDebt(literalRecord);
        withOneThreadAndWithAll([&] {
            const pricer_bond::CouponDebtValue value = pricer_bond::valueCouponDebt(record).value;
            EXPECT_EQ(bitsOf(value.P), bitsOf(literalRecord.P));
            EXPECT_EQ(bitsOf(value.d), bitsOf(literalRecord.d));
            EXPECT_EQ(bitsOf(value.m), bitsOf(literalM));
        });
    }
}

}  // namespace
