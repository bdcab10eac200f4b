#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "analytics/progress_observer.hpp"
#include "pricer/batch/batch_holding_values.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/coupon_debt.hpp"

namespace pricer_batch {

// One line of a batch file with its fields resolved: the batch's inputs with
// T, C, X and rho from the holding values as this line left them. Resolved
// lines stand alone: they can be valued in any order, on any thread or
// machine, and give the same report.
struct ResolvedBatchLine {
    long long lineNumber = 0;  // 1-based
    pricer_bond::BondInputs inputs;
    std::vector<UnreadBatchField> unreadFields;  // text that was no number
};

// The one step of a batch that must run in file order, since each line's
// holding values carry over to the next. Cheap: it reads four fields.
class BatchLineResolver {
  public:
    explicit BatchLineResolver(const pricer_bond::BondInputs& record);

    [[nodiscard]] ResolvedBatchLine resolve(const BatchLineFields& line);
    [[nodiscard]] ResolvedBatchLine resolve(std::string_view line);

  private:
    pricer_bond::BondInputs record_;
    BatchHoldingValues holding_;
    long long lineNumber_ = 0;
};

// What a batch does with one line's inputs: refuse them, or value them, and
// replay to an observer the indicator positions that valuation sets. value
// must be safe to call from many threads at once; given an observer, it may
// tell it, on its own thread, the first positions of that same sequence as
// the valuation sets them, or none of them. Once its stop is requested it
// may end early with a value to be thrown away.
struct BatchValuation {
    std::function<std::optional<pricer_bond::ScheduleRefusal>(const pricer_bond::BondInputs&)>
        refuse;
    std::function<pricer_bond::CouponDebtValue(const pricer_bond::BondInputs&,
                                               analytics::ProgressObserver*, std::stop_token)>
        value;
    std::function<void(const pricer_bond::BondInputs&, analytics::ProgressObserver&)>
        replayProgress;
};

// The engine's: checkSchedule, valueCouponDebt, replayValuationProgress.
[[nodiscard]] const BatchValuation& engineBatchValuation();

// One line, valued.
struct BatchLineValue {
    long long lineNumber = 0;            // 1-based
    pricer_bond::BondInputs inputs;      // as resolved
    pricer_bond::CouponDebtValue value;  // P, d, m; all nan when the schedule was refused
    std::optional<pricer_bond::ScheduleRefusal> refusal;
    std::vector<UnreadBatchField> unreadFields;  // as resolved
};

// A refused schedule is settled without pricing: P, d and m are nan.
// progress, when given, and stop are handed to valuation.value.
[[nodiscard]] BatchLineValue valueBatchLine(
    const ResolvedBatchLine& line, const BatchValuation& valuation = engineBatchValuation(),
    analytics::ProgressObserver* progress = nullptr, std::stop_token stop = {});

}  // namespace pricer_batch
