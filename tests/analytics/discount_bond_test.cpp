#include "analytics/discount_bond.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analytics/abs_value.hpp"

using namespace analytics;

namespace {

const ShortRateParams initialRecord{
    .r = 0.075, .alpha = 0.06, .beta = 1.0, .eta = 0.03162277660168379};

TEST(DiscountBond, PublishedHalfYearValues) {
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
        EXPECT_NEAR(bondA(initialRecord, T), textbook, 1e-12 * (1 + std::fabs(textbook))) << T;
    }
}

TEST(DiscountBond, ZeroMaturityIsExactlyOne) {
    EXPECT_EQ(discountFactor(initialRecord, 0.0), 1.0);
}

TEST(DiscountBond, NoDriftNoVolatilityIsPlainExponentialDiscounting) {
    const ShortRateParams zeros{.r = 0.075, .alpha = 0.0, .beta = 1e-8, .eta = 0.0};
    for (double T : {0.01, 0.1, 1.0, 10.0}) {
        EXPECT_EQ(bondA(zeros, T), 0.0) << T;
        EXPECT_NEAR(bondB(zeros.beta, T) / T, 1.0, 1e-7) << T;
    }
}

TEST(DiscountBond, ZeroMeanReversionIsNotANumber) {
    ShortRateParams params = initialRecord;
    params.beta = 0.0;
    EXPECT_TRUE(std::isnan(discountFactor(params, 1.0)));
}

TEST(AbsValue, IsTheAbsoluteValue) {
    EXPECT_EQ(absValue(-2.5), 2.5);
    EXPECT_EQ(absValue(2.5), 2.5);
    EXPECT_FALSE(std::signbit(absValue(-0.0)));
}

}  // namespace
