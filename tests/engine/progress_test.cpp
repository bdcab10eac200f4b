/*
 * Checks the order and values of the indicator positions that a bond valuation reports, by
 * comparing a recording sink's calls with lists worked out here. A run makes four passes; each one
 * first moves the outer bar on by 25, then the inner bar once per payment date. runSingle adds
 * showRecord and sets both bars back to 0, while valueCouponDebt and replayValuationProgress stop
 * after the last pass. The final test gives the position formula zero, negative, infinite and NaN
 * schedules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <oneapi/tbb/global_control.h>

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/bond/valuation_progress.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/recording_sink.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

using Call = RecordingSink::Call;
using Kind = RecordingSink::Kind;

// floor(100 j / 26), exact in integers: the positions of the 26 dates.
std::vector<Call> defaultRecordCalls() {
    std::vector<Call> calls;
    for (int pass = 1; pass <= 4; ++pass) {
        // The outer position comes before the pass's dates, so a pass takes 27 entries and the
        // whole list 108.
        calls.push_back({Kind::outer, 25 * pass});
        for (int j = 1; j <= 26; ++j) {
            calls.push_back({Kind::inner, 100 * j / 26});
        }
    }
    return calls;
}

TEST(Progress, DefaultRecordMovesTheBarsThroughEveryDateOfEveryPass) {
    std::vector<Call> expected = defaultRecordCalls();
    // Index 0 is the outer 25, so index j is date j of the first pass: 700 / 26 = 26.9 gives 26,
    // cut off and not rounded.
    EXPECT_EQ(expected[1], (Call{Kind::inner, 3}));
    EXPECT_EQ(expected[7], (Call{Kind::inner, 26}));
    expected.push_back({Kind::showRecord, 0});
    expected.push_back({Kind::inner, 0});
    expected.push_back({Kind::outer, 0});

    // 1 caps TBB at one thread; 0 leaves limit empty, so the default parallelism applies. The cap
    // ends with limit at the close of its iteration.
    for (const int threads : {1, 0}) {
        std::optional<tbb::global_control> limit;
        if (threads == 1) {
            limit.emplace(tbb::global_control::max_allowed_parallelism, 1);
        }
        PricerRecord record = initialPricerRecord();
        std::string report;
        RecordingSink sink;
        ASSERT_FALSE(runSingle(record, report, sink).has_value());
        EXPECT_EQ(sink.calls, expected);
        EXPECT_TRUE(sink.allOnOwnThread);
    }
}

TEST(Progress, NoPaymentDateMovesOnlyTheOuterBar) {
    PricerRecord record = initialPricerRecord();
    // 52 * 0.01 is 0.52 of a date, so no whole date falls before maturity.
    record.T = 0.01;
    std::string report;
    RecordingSink sink;
    ASSERT_FALSE(runSingle(record, report, sink).has_value());
    const std::vector<Call> expected{{Kind::outer, 25},  {Kind::outer, 50},     {Kind::outer, 75},
                                     {Kind::outer, 100}, {Kind::showRecord, 0}, {Kind::inner, 0},
                                     {Kind::outer, 0}};
    EXPECT_EQ(sink.calls, expected);
    EXPECT_EQ(report, "0.000000\n");
}

TEST(Progress, ReplayGivesTheCallsOfTheValuation) {
    PricerRecord fractional = initialPricerRecord();
    fractional.T = 0.3;
    PricerRecord noDate = initialPricerRecord();
    noDate.T = 0.01;
    for (const PricerRecord& record : {initialPricerRecord(), fractional, noDate}) {
        // The sink goes straight to the valuation, so neither list holds the showRecord and reset
        // calls that runSingle adds.
        RecordingSink valuation;
        (void)valueCouponDebt(record, &valuation);
        RecordingSink replay;
        replayValuationProgress(record, replay);
        EXPECT_EQ(replay.calls, valuation.calls);
    }
    RecordingSink fractionalReplay;
    replayValuationProgress(fractional, fractionalReplay);
    // 15 dates of a 15.6-date maturity: the inner bar stops short of 100.
    EXPECT_EQ(fractionalReplay.calls.back(), (Call{Kind::inner, 96}));
}

// Records no valuation would schedule still give positions in range, with
// no undefined conversion of a non-finite value.
TEST(Progress, DatePositionsStayWithinTheBarsRange) {
    struct Odd {
        double paymentsPerYear;
        double T;
        int position;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // For date 5 the position is 100 * 5 / (paymentsPerYear * T), held to 0..100: -26 dates give
    // -19, so 0; 1e-20 dates or none go past the top, so 100.
    const Odd cases[] = {{1e-320, 1e300, 100}, {52, infinity, 0}, {52, std::nan(""), 0},
                         {-52, 0.5, 0},        {52, 0.0, 100},    {0.0, 0.0, 100}};
    for (const Odd& odd : cases) {
        PricerRecord record = initialPricerRecord();
        record.paymentsPerYear = odd.paymentsPerYear;
        record.T = odd.T;
        EXPECT_EQ(paymentDatePosition(record, 5), odd.position)
            << odd.paymentsPerYear << " a year, T " << odd.T;
    }
}

}  // namespace
