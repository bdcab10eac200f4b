#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "literal_pricer.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"
#include "pricer/checks/findings.hpp"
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
    EXPECT_FALSE(checkSchedule(withSchedule(std::nan(""), 1)).has_value());
    EXPECT_FALSE(checkSchedule(withSchedule(52, -1e9)).has_value());
}

TEST(Schedule, InfiniteScheduleIsRefused) {
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(checkSchedule(withSchedule(infinity, 1)).has_value());
    EXPECT_TRUE(checkSchedule(withSchedule(52, 1e300)).has_value());
}

TEST(Schedule, RefusedRunChangesNothing) {
    PricerRecord record = withSchedule(52, 1e6);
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
    EXPECT_EQ(secantStep(0.0, 4.5, 45.0, 0.0, 0.0), 45.0);
    EXPECT_TRUE(std::isnan(secantStep(0.0, 0.0, 0.0, 0.0, 0.0)));
}

TEST(SecantSearch, EveryPriceNinetyPercent) {
    PricerRecord record = withSchedule(2, 1);
    record.C = 5;
    const std::vector<double> prices{0.0, 0.9, 0.9};
    const CouponDebtValue value = couponDebtFromPrices(record, prices);
    EXPECT_EQ(value.P, 45.0);
    EXPECT_EQ(value.d, 45.0);
    EXPECT_EQ(value.m, 43.875);
}

TEST(SecantSearch, TieOrNaNPairsTheThirdTrialWithTheFirst) {
    // No payment date: f_1 = 0, f_2 = -100, x_3 = 0 and pass 4 divides 0 by 0.
    const CouponDebtValue value = couponDebtFromPrices(withSchedule(52, 0.01), {0.0});
    EXPECT_TRUE(std::isnan(value.P));
    EXPECT_EQ(value.d, 0.0);
    EXPECT_EQ(value.m, 0.0);
}

}  // namespace

namespace {

double unitsAway(double from, int units) {
    for (int k = 0; k < std::abs(units); ++k) {
        from = std::nextafter(from, units > 0 ? INFINITY : -INFINITY);
    }
    return from;
}

}  // namespace

// A maturity a few units in the last place off a payment date is that date;
// an exact grid maturity, or one further off, keeps its bits.
TEST(Schedule, AMaturityARoundingErrorOffAPaymentDateIsThatDate) {
    const double monthly232 = 19.333333333333332;  // 12 x it is 232 exactly
    ASSERT_EQ(12.0 * monthly232, 232.0);
    struct Case {
        double paymentsPerYear;
        double T;
        double expected;
    };
    const std::vector<Case> cases{
        {12, 19.33333333333333, monthly232},  // pandas' default reading of the text
        {12, unitsAway(monthly232, 4), monthly232},
        {12, unitsAway(monthly232, -4), monthly232},
        {12, unitsAway(monthly232, 5), unitsAway(monthly232, 5)},
        {12, monthly232, monthly232},
        {52, 0.5, 0.5},
        {4, 5.1, 5.1},
        {4, unitsAway(5.1, 1), unitsAway(5.1, 1)},
        {52, 0.01, 0.01},                           // no payment date: nothing near
        {4, unitsAway(0.25, -1), 0.25},             // the first date
        {4, unitsAway(0.0, 1), unitsAway(0.0, 1)},  // no date at all
        {10, 0.1 + 0.2, 0.3},                       // a sum of periods
    };
    for (const Case& c : cases) {
        PricerRecord record = withSchedule(c.paymentsPerYear, c.T);
        const BondInputs moved = withMaturityOnPaymentGrid(record);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(moved.T), std::bit_cast<std::uint64_t>(c.expected))
            << c.paymentsPerYear << " " << c.T;
        const double N = c.paymentsPerYear * moved.T;
        if (c.expected != c.T) {
            EXPECT_EQ(N, std::floor(N));
        }
    }
    for (const double odd : {std::nan(""), static_cast<double>(INFINITY), -1.0}) {
        EXPECT_TRUE(std::isnan(odd) ? std::isnan(withMaturityOnPaymentGrid(withSchedule(12, odd)).T)
                                    : withMaturityOnPaymentGrid(withSchedule(12, odd)).T == odd);
    }
}

// The date the valuation then repays the principal at: the bits of the
// literal valuation of the grid maturity itself.
TEST(Schedule, TheMaturityMovedOntoTheGridIsValuedWithItsPrincipal) {
    PricerRecord nearGrid = withSchedule(12, 19.33333333333333);
    PricerRecord onGrid = withSchedule(12, 19.333333333333332);
    RecordingSink sink;
    const double m = literal::valueCouponDebt(onGrid, sink);
    const CouponDebtValue value = valueCouponDebt(withMaturityOnPaymentGrid(nearGrid)).value;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.P), std::bit_cast<std::uint64_t>(onGrid.P));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.d), std::bit_cast<std::uint64_t>(onGrid.d));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.m), std::bit_cast<std::uint64_t>(m));
    EXPECT_GT(value.principalWeight, 0.0);
    // The window's Run Single, and what its record is told of.
    std::string report;
    ASSERT_FALSE(runSingle(nearGrid, report, sink).has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(nearGrid.P), std::bit_cast<std::uint64_t>(onGrid.P));
    EXPECT_EQ(nearGrid.T, 19.33333333333333);
    for (const pricer_checks::Finding& finding :
         pricer_checks::recordFindings(nearGrid, {.refusal = std::nullopt, .value = value})) {
        EXPECT_NE(finding.kind, pricer_checks::Finding::Kind::offPaymentGrid) << finding.message;
    }
    EXPECT_TRUE(pricer_checks::paymentGridFindings(nearGrid).empty());
}
