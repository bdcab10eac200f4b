// Work stopped from outside (a window closed during a command) ends early:
// no further indicator position, no further batch line.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stop_token>
#include <string>

#include "pricer/batch/batch_file.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/model/risky_claim.hpp"
#include "tests/support/test_folder.hpp"
#include "tests/support/thread_counts.hpp"

namespace {

using namespace pricer_bond;
using namespace pricer_batch;

// Stops the run at its first inner position and counts the positions after.
class StoppingObserver final : public analytics::ProgressObserver {
  public:
    // Keeps a reference, so the stop source must outlive the observer.
    explicit StoppingObserver(std::stop_source& run) : run_(run) {}
    void setOuterPosition(int) override { ++outerPositions; }
    void setInnerPosition(int) override {
        ++innerPositions;
        // The stop is requested from inside the valuation's own callback, after counting, so the
        // position that triggers it is included.
        run_.request_stop();
    }
    int outerPositions = 0;
    int innerPositions = 0;

  private:
    std::stop_source& run_;
};

TEST(StoppedWork, AValuationEndsAtTheDateItWasStoppedAt) {
    withOneThreadAndWithAll([] {
        BondInputs record = initialBondInputs();
        record.T = 30;  // 1560 dates
        std::stop_source run;
        StoppingObserver observer(run);
        const CouponDebtOutcome outcome = valueCouponDebt(record, &observer, run.get_token());
        // An unstopped run would make 4 outer and 4 * 1560 = 6240 inner moves.
        EXPECT_EQ(observer.outerPositions, 1);
        EXPECT_EQ(observer.innerPositions, 1);
        // A stopped valuation gives NaN, so a partial sum cannot pass for a price.
        EXPECT_TRUE(std::isnan(outcome.value.P));
    });
}

TEST(StoppedWork, ABatchHandsOverNoLineAfterTheStop) {
    TestFolder folder{"stopped"};
    std::string lines;
    for (int line = 0; line < 400; ++line) {
        lines += "0.5,5,1.4,-0.25\n";
    }
    const auto path = folder.write("data.txt", lines);
    withOneThreadAndWithAll([&] {
        std::stop_source run;
        // A plain int is enough only while lines are handed over one at a time.
        int handedOver = 0;
        (void)valueBatchFile(
            path, initialBondInputs(),
            [&](const BatchLineValue&) {
                // The stop comes during the third line; the other 397 must not arrive, even if
                // some were already valued ahead.
                if (++handedOver == 3) {
                    run.request_stop();
                }
            },
            engineBatchValuation(), nullptr, run.get_token());
        EXPECT_EQ(handedOver, 3);
    });
}

TEST(StoppedWork, WithoutAStopTheRunGivesTheUsualValue) {
    // This token could be stopped but never is, unlike a default one, so the stop checks run and
    // must not alter the price.
    const std::stop_source run;
    const CouponDebtOutcome outcome =
        valueCouponDebt(initialBondInputs(), nullptr, run.get_token());
    // Half a unit of the ninth decimal, the last one given.
    EXPECT_NEAR(outcome.value.P, 64.008418563, 0.5e-9);
}

// At steps auto the check that each date's Q settles climbs every date: a
// stop ends it with nothing to tell, where unstopped it tells the date.
TEST(StoppedWork, ASettlingCheckStoppedTellsNothing) {
    BondInputs record = initialBondInputs();
    record.T = 16;
    record.paymentsPerYear = 1;
    record.seriesSteps = pricer_model::autoSeriesSteps;
    record.seriesTolerance = 1e-8;
    // 4,000 steps leave an error estimate above 1e-8 by T = 16.
    EXPECT_TRUE(pricer_checks::unsettledRecordMessage(record).has_value());
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(pricer_checks::unsettledRecordMessage(record, stop.get_token()), std::nullopt);
    EXPECT_EQ(pricer_checks::unsettledScheduleMessage(record, stop.get_token()), std::nullopt);
}

}  // namespace
