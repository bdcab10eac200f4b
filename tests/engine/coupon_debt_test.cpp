/*
 * Holds the coupon debt valuation to fixed expected numbers along two routes. Each case changes
 * only T and paymentsPerYear on the initial record, then the engine and the literal form must both
 * give the same P, d and m, and the exact report text where the case has one.
 */
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/commands/commands.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "literal_pricer.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

struct Published {
    const char* name;
    double T;
    double paymentsPerYear;
    double P;
    double d;
    double m;
    // When true, m is only a placeholder and neither route's m is compared.
    bool mUnpublished = false;
    // Null skips both report comparisons and the engine's runSingle with them.
    const char* report = nullptr;
};

// Names the case in test listings.
void PrintTo(const Published& c, std::ostream* out) {
    *out << c.name;
}

class PublishedValuation : public testing::TestWithParam<Published> {};

void expectClose(double actual, double expected) {
    // NaN is within no distance of anything, itself included, so EXPECT_NEAR could not pass for
    // it.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        // 11 significant digits.
        EXPECT_NEAR(actual, expected, std::abs(expected) * 5e-11 + 1e-300);
    }
}

TEST_P(PublishedValuation, EngineAndLiteralFormGiveThem) {
    const Published published = GetParam();
    PricerRecord record = initialPricerRecord();
    record.T = published.T;
    record.paymentsPerYear = published.paymentsPerYear;
    const CouponDebtValue value = valueCouponDebt(record).value;
    expectClose(value.P, published.P);
    expectClose(value.d, published.d);
    if (!published.mUnpublished) {
        expectClose(value.m, published.m);
    }

    SilentProgressSink sink;
    if (published.report != nullptr) {
        // A copy, so that the literal run below starts from the inputs and not from the engine's
        // results.
        PricerRecord engineRecord = record;
        std::string engineReport;
        ASSERT_FALSE(runSingle(engineRecord, engineReport, sink).has_value());
        EXPECT_EQ(engineReport, published.report);
    }

    std::string report;
    // Returns m but writes P and d into record, which is why the checks read them there.
    const double literalM = literal::runSingle(record, report, sink);
    expectClose(record.P, published.P);
    expectClose(record.d, published.d);
    if (!published.mUnpublished) {
        expectClose(literalM, published.m);
    }
    if (published.report != nullptr) {
        EXPECT_EQ(report, published.report);
    }
}

const double nan = std::nan("");

// The payment count is T times paymentsPerYear: 0.3 * 52 = 15.6 is fractional, and 0.01 * 52 =
// 0.52 reaches no date, leaving P NaN with d and m zero.
INSTANTIATE_TEST_SUITE_P(
    Records, PublishedValuation,
    testing::Values(Published{"Defaults", 0.5, 52, 64.008418563, 64.008418563, 64.051324846, false,
                              "64.051325\n"},
                    Published{"OneYear", 1.0, 52, 57.791541365, 57.791541365, 57.936760584},
                    Published{"FractionalSchedule", 0.3, 52, 1.4260150683, 1.4260150683,
                              2.0893888277},
                    Published{"NoPaymentDate", 0.01, 52, nan, 0.0, 0.0, false, "0.000000\n"},
                    Published{"OneDateTenAYear", 0.1, 10, 67.069507159, 67.069507159, 0.0, true}),
    [](const testing::TestParamInfo<Published>& test) { return std::string(test.param.name); });

}  // namespace
