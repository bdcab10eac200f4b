/*
 * Checks the limit of 100,000 payment dates and the secant search behind a bond's value. The
 * schedule tests call checkSchedule directly and then runSingle, which must refuse before it
 * touches the record, the report or the sink. The search tests hand couponDebtFromPrices a ready
 * list of prices, so the expected results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/recording_sink.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

PricerRecord withSchedule(double paymentsPerYear, double T) {
    PricerRecord record = initialPricerRecord();
    record.paymentsPerYear = paymentsPerYear;
    record.T = T;
    return record;
}

TEST(Schedule, MoreThanTheLimitIsRefusedNamingBothNumbers) {
    // 1000 * 100.0011 is about 100001.1; the refusal carries the whole number of dates, 100001.
    const auto refusal = checkSchedule(withSchedule(1000, 100.0011));
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->paymentDates, 100001.0);
    EXPECT_EQ(refusal->limit, 100000.0);
    const std::string message = pricer_checks::scheduleRefusalMessage(*refusal);
    EXPECT_NE(message.find("100001"), std::string::npos) << message;
    EXPECT_NE(message.find("100000"), std::string::npos) << message;
}

TEST(Schedule, TheLimitItselfAndEmptySchedulesAreAccepted) {
    EXPECT_FALSE(checkSchedule(withSchedule(1000, 100)).has_value());
    EXPECT_FALSE(checkSchedule(withSchedule(52, 0.01)).has_value());
    // A NaN or negative count passes like a schedule with no date; only a count above the limit is
    // refused.
    EXPECT_FALSE(checkSchedule(withSchedule(std::nan(""), 1)).has_value());
    EXPECT_FALSE(checkSchedule(withSchedule(52, -1e9)).has_value());
}

TEST(Schedule, InfiniteScheduleIsRefused) {
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(checkSchedule(withSchedule(infinity, 1)).has_value());
    // 52 * 1e300 is finite as a double but far beyond the built-in integer types, so it must be
    // refused before any conversion to one.
    EXPECT_TRUE(checkSchedule(withSchedule(52, 1e300)).has_value());
}

TEST(Schedule, RefusedRunChangesNothing) {
    PricerRecord record = withSchedule(52, 1e6);
    // Marker values, so that a refused run writing zeros or NaN would show.
    record.P = 12.5;
    record.d = -3.0;
    std::string report = "kept\n";
    RecordingSink sink;
    const auto refusal = runSingle(record, report, sink);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->paymentDates, 52e6);
    EXPECT_EQ(record.P, 12.5);
    EXPECT_EQ(record.d, -3.0);
    EXPECT_EQ(report, "kept\n");
    EXPECT_TRUE(sink.calls.empty());
}

TEST(SecantStep, FormsTheLineThroughBothPoints) {
    // The all-prices-0.9 bond: f(0) = 4.5, f(100) = -5.5, root 45.
    EXPECT_EQ(secantStep(4.5, -5.5, 0.0, 100.0, 0.0), 45.0);
    // The first point is already the root, so the step stays at 45; two equal points divide 0 by
    // 0.
    EXPECT_EQ(secantStep(0.0, 4.5, 45.0, 0.0, 0.0), 45.0);
    EXPECT_TRUE(std::isnan(secantStep(0.0, 0.0, 0.0, 0.0, 0.0)));
}

TEST(SecantSearch, EveryPriceNinetyPercent) {
    PricerRecord record = withSchedule(2, 1);
    record.C = 5;
    // Date j reads prices[j], and entry 0 belongs to no date. Each coupon is 5 / 2 = 2.5, so f(x)
    // = 2 * 2.5 * 0.9 + 0.9x - x = 4.5 - 0.1x, with root 45. m weights by time: 0.5 * 2.25 + 1 *
    // 0.9 * 47.5 = 43.875.
    const std::vector<double> prices{0.0, 0.9, 0.9};
    const CouponDebtValue value = couponDebtFromPrices(record, prices);
    EXPECT_EQ(value.P, 45.0);
    EXPECT_EQ(value.d, 45.0);
    EXPECT_EQ(value.m, 43.875);
}

TEST(SecantSearch, TieOrNaNPairsTheThirdTrialWithTheFirst) {
    // No payment date: f_1 = 0, f_2 = -100, x_3 = 0 and pass 4 divides 0 by 0.
    const CouponDebtValue value = couponDebtFromPrices(withSchedule(52, 0.01), {0.0});
    // Pairing with the second trial, x = 100 and f = -100, would give 0, so the NaN shows that the
    // first was used.
    EXPECT_TRUE(std::isnan(value.P));
    EXPECT_EQ(value.d, 0.0);
    EXPECT_EQ(value.m, 0.0);
}

}  // namespace
