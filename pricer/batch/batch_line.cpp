#include "pricer/batch/batch_line.hpp"

#include <limits>

#include "pricer/bond/valuation_progress.hpp"

namespace pricer_batch {

BatchLineResolver::BatchLineResolver(const pricer_bond::PricerRecord& record)
    : record_(record), holding_(holdingValuesOf(record)) {}

ResolvedBatchLine BatchLineResolver::resolve(const BatchLineFields& line) {
    ResolvedBatchLine resolved{.lineNumber = ++lineNumber_, .record = record_, .unreadFields = {}};
    resolved.unreadFields = readBatchLine(line, holding_);
    copyHoldingValues(holding_, resolved.record);
    return resolved;
}

ResolvedBatchLine BatchLineResolver::resolve(std::string_view line) {
    return resolve(batchLineFields(line));
}

const BatchValuation& engineBatchValuation() {
    static const BatchValuation engine{
        .refuse = pricer_bond::checkSchedule,
        .value = [](const pricer_bond::PricerRecord& record, analytics::ProgressObserver* progress) {
            return pricer_bond::valueCouponDebt(record, progress).value;
        },
        .replayProgress = pricer_bond::replayValuationProgress};
    return engine;
}

BatchLineResult valueBatchLine(const ResolvedBatchLine& line, const BatchValuation& valuation,
                               analytics::ProgressObserver* progress) {
    BatchLineResult result;
    result.lineNumber = line.lineNumber;
    result.record = line.record;
    result.unreadFields = line.unreadFields;
    result.refusal = valuation.refuse(result.record);
    if (result.refusal) {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        result.value = pricer_bond::CouponDebtValue{
            .P = nan, .d = nan, .m = nan, .couponValue = nan, .principalWeight = nan};
    } else {
        result.value = valuation.value(result.record, progress);
    }
    result.record.P = result.value.P;
    result.record.d = result.value.d;
    return result;
}

}  // namespace pricer_batch
