// Work stopped from outside (a window closed during a command) ends early:
// no further indicator position, no further batch line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/stoppable_run.hpp"
#include "pricer/batch/batch_file.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "tests/support/thread_counts.hpp"
#include "tests/support/test_folder.hpp"

namespace {

using namespace pricer_bond;
using namespace pricer_batch;

// Stops the run at its first inner position and counts the positions after.
class StoppingObserver final : public analytics::ProgressObserver {
  public:
    explicit StoppingObserver(commands::StoppableRun& run) : run_(run) {}
    void setOuterPosition(int) override { ++outerPositions; }
    void setInnerPosition(int) override {
        ++innerPositions;
        run_.stop();
    }
    int outerPositions = 0;
    int innerPositions = 0;

  private:
    commands::StoppableRun& run_;
};

TEST(StoppedWork, AValuationEndsAtTheDateItWasStoppedAt) {
    withOneThreadAndWithAll([] {
        PricerRecord record = initialPricerRecord();
        record.T = 30;  // 1560 dates
        commands::StoppableRun run;
        StoppingObserver observer(run);
        CouponDebtOutcome outcome;
        run.run([&] { outcome = valueCouponDebt(record, &observer); });
        EXPECT_EQ(observer.outerPositions, 1);
        EXPECT_EQ(observer.innerPositions, 1);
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
        commands::StoppableRun run;
        int handedOver = 0;
        run.run([&] {
            (void)valueBatchFile(path, initialPricerRecord(), [&](const BatchLineResult&) {
                if (++handedOver == 3) {
                    run.stop();
                }
            });
        });
        EXPECT_EQ(handedOver, 3);
    });
}

TEST(StoppedWork, WithoutAStopTheRunGivesTheUsualValue) {
    commands::StoppableRun run;
    CouponDebtOutcome outcome;
    run.run([&] { outcome = valueCouponDebt(initialPricerRecord()); });
    EXPECT_NEAR(outcome.value.P, 64.008418563, 0.5e-9);
}

}  // namespace
