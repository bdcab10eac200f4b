#pragma once

#include <functional>
#include <optional>

#include "analytics/progress_sink.hpp"
#include "pricer/engine/batch_line_reader.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/pricer_inputs.hpp"

// What a batch does with one line's record: refuse it, or value it, and send
// a window the indicator positions that valuation sets. value must be safe to
// call from many threads at once; it gets a copy of its own line's record.
struct BatchValuation {
    std::function<std::optional<ScheduleRefusal>(const PricerInputs&)> refuse;
    std::function<CouponDebtValue(const PricerInputs&)> value;
    std::function<void(const PricerInputs&, ProgressSink&)> replayProgress;
};

// The engine's: checkSchedule, priceCouponDebt, replayValuationProgress.
BatchValuation engineBatchValuation();

// One line, valued.
struct BatchLineResult {
    long long lineNumber = 0;  // 1-based
    PricerInputs record;       // the line's record: T, C, X, rho from the holding values
    CouponDebtValue value;     // P, d, m; all nan when the schedule was refused
    std::optional<ScheduleRefusal> refusal;
};

// Receives the lines in file order, on the caller's thread, one at a time.
using BatchLineConsumer = std::function<void(const BatchLineResult&)>;

// Reads the lines of reader, forms each line's record from record and the
// holding values, values the lines (ahead of the consumer and in parallel
// where oneTBB has more than one thread, a bounded number of them at once)
// and hands them to consume in file order. Memory does not grow with the
// number of lines. A read error ends the run; reader.readError() tells it.
void runBatch(BatchLineReader& reader, const PricerInputs& record, const BatchValuation& valuation,
              const BatchLineConsumer& consume);
