#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "analytics/progress_observer.hpp"
#include "pricer/batch/batch_holding_values.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/pricer_record.hpp"

namespace pricer_batch {

// One line of a batch file with its fields resolved: the batch's record with
// T, C, X and rho from the holding values as this line left them. Resolved
// lines stand alone: they can be valued in any order, on any thread or
// machine, and give the same report.
struct ResolvedBatchLine {
    long long lineNumber = 0;  // 1-based
    pricer_bond::PricerRecord record;
    std::vector<UnreadBatchField> unreadFields;  // text that was no number
};

// The one step of a batch that must run in file order, since each line's
// holding values carry over to the next. Cheap: it reads four fields.
class BatchLineResolver {
  public:
    explicit BatchLineResolver(const pricer_bond::PricerRecord& record);

    [[nodiscard]] ResolvedBatchLine resolve(const BatchLineFields& line);
    [[nodiscard]] ResolvedBatchLine resolve(std::string_view line);

  private:
    pricer_bond::PricerRecord record_;
    BatchHoldingValues holding_;
    long long lineNumber_ = 0;
};

// What a batch does with one line's record: refuse it, or value it, and
// replay to an observer the indicator positions that valuation sets. value
// must be safe to call from many threads at once; given an observer, it may
// tell it, on its own thread, the first positions of that same sequence as
// the valuation sets them, or none of them.
struct BatchValuation {
    std::function<std::optional<pricer_bond::ScheduleRefusal>(const pricer_bond::PricerRecord&)> refuse;
    std::function<pricer_bond::CouponDebtValue(const pricer_bond::PricerRecord&, analytics::ProgressObserver*)> value;
    std::function<void(const pricer_bond::PricerRecord&, analytics::ProgressObserver&)> replayProgress;
};

// The engine's: checkSchedule, valueCouponDebt, replayValuationProgress.
[[nodiscard]] const BatchValuation& engineBatchValuation();

// One line, valued.
struct BatchLineResult {
    long long lineNumber = 0;  // 1-based
    pricer_bond::PricerRecord record;       // the resolved record, with P and d of its valuation
    pricer_bond::CouponDebtValue value;     // P, d, m; all nan when the schedule was refused
    std::optional<pricer_bond::ScheduleRefusal> refusal;
    std::vector<UnreadBatchField> unreadFields;  // as resolved
};

// A refused schedule is settled without pricing: P, d and m are nan.
// progress, when given, is handed to valuation.value.
[[nodiscard]] BatchLineResult valueBatchLine(
    const ResolvedBatchLine& line, const BatchValuation& valuation = engineBatchValuation(),
    analytics::ProgressObserver* progress = nullptr);

}  // namespace pricer_batch
