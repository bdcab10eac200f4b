/*
 * Separates the part of a batch line that depends on earlier lines from the part that does not.
 * The resolver counts lines and merges each into its holding values, then writes those into a new
 * copy of the batch's record. Valuation needs only that copy and a BatchValuation.
 */
#include "pricer/batch/batch_line.hpp"

#include "pricer/bond/valuation_progress.hpp"

namespace pricer_batch {

BatchLineResolver::BatchLineResolver(const pricer_bond::BondInputs& record)
    : record_(record), holding_(holdingValuesOf(record)) {}

ResolvedBatchLine BatchLineResolver::resolve(const BatchLineFields& line) {
    ResolvedBatchLine resolved{.lineNumber = ++lineNumber_, .inputs = record_, .unreadFields = {}};
    // The holding values must be updated before they are copied. After a line "5", the line ",3"
    // resolves to 5 and 3.
    resolved.unreadFields = readBatchLine(line, holding_);
    copyHoldingValues(holding_, resolved.inputs);
    return resolved;
}

ResolvedBatchLine BatchLineResolver::resolve(std::string_view line) {
    return resolve(batchLineFields(line));
}

const BatchValuation& engineBatchValuation() {
    // A local static is initialised once even when threads race to it, and the returned reference
    // stays valid for use as a default argument.
    static const BatchValuation engine{
        .refuse = pricer_bond::checkSchedule,
        .value =
            [](const pricer_bond::BondInputs& record, analytics::ProgressObserver* progress,
               std::stop_token stop) {
                return pricer_bond::valueCouponDebt(record, progress, stop).value;
            },
        .replayProgress = pricer_bond::replayValuationProgress};
    return engine;
}

BatchLineValue valueBatchLine(const ResolvedBatchLine& line, const BatchValuation& valuation,
                              analytics::ProgressObserver* progress, std::stop_token stop) {
    BatchLineValue result;
    result.lineNumber = line.lineNumber;
    result.inputs = line.inputs;
    result.unreadFields = line.unreadFields;
    // refuse runs first; when it refuses, value is not called and progress hears nothing from this
    // line.
    result.refusal = valuation.refuse(result.inputs);
    if (result.refusal) {
        result.value = pricer_bond::unvaluedCouponDebt();
    } else {
        result.value = valuation.value(result.inputs, progress, stop);
    }
    return result;
}

}  // namespace pricer_batch
