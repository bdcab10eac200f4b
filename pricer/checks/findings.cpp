/*
 * Gathers the results of the separate checks into lists of findings, each a kind with its finished
 * message. Input findings come before those of the schedule and of the valued result, and a
 * refusal ends the latter, since nothing was valued that could be judged. A record alone and a
 * batch line share the same helpers. They differ in the field filter, in the inBatch flag handed
 * to the grid message, and in T: the record functions first move it onto the payment grid, while a
 * line's inputs are taken as they come. No state is kept between calls.
 */
#include "pricer/checks/findings.hpp"

#include "number_text/message_text.hpp"
#include "pricer/batch/batch_holding_values.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/par_principal_check.hpp"
#include "pricer/checks/payment_grid.hpp"
#include "pricer/checks/valuation_messages.hpp"

namespace pricer_checks {

namespace {

// The filter for a record told on its own, where no other call would tell a field left out here.
bool anyField(std::string_view) {
    return true;
}

// The exact complement of the filter in valuedLineFindings, so an input out of range is told
// either once for the batch or with its line, not both.
bool notBatchField(std::string_view field) {
    return !pricer_batch::isBatchField(field);
}

// The refusal or the payment grid; false when the schedule was refused.
bool addScheduleFindings(std::vector<Finding>& findings, const pricer_bond::BondInputs& inputs,
                         const std::optional<pricer_bond::ScheduleRefusal>& refusal, bool inBatch) {
    if (refusal) {
        findings.push_back({Finding::Kind::refused, scheduleRefusalMessage(*refusal)});
        return false;
    }
    if (const auto off = checkPaymentGrid(inputs)) {
        findings.push_back(
            {Finding::Kind::offPaymentGrid, paymentGridMessage(inputs, *off, inBatch)});
    }
    // True even after a grid finding: a T off the grid is still valued, so the caller goes on to
    // check the results.
    return true;
}

// The refusal, or what a valuation's results show: the grid, a Q outside
// [0, 1], the par principal.
void addValuationFindings(std::vector<Finding>& findings, const pricer_bond::BondInputs& inputs,
                          const std::optional<pricer_bond::ScheduleRefusal>& refusal,
                          const pricer_bond::CouponDebtValue& value, bool inBatch) {
    // After a refusal the value is no valuation, and reading its Q and P would add findings about
    // numbers nobody computed.
    if (!addScheduleFindings(findings, inputs, refusal, inBatch)) {
        return;
    }
    // Test and wording are one call here: an empty result means there is nothing to tell.
    if (auto finding = bondProbabilityMessage(inputs, value)) {
        findings.push_back({Finding::Kind::probabilityOutsideRange, std::move(*finding)});
    }
    // At most one fault is told. A P that is nan gives notFinite alone, because checkParPrincipal
    // returns before it looks at the residual or the sign.
    if (const auto fault = checkParPrincipal(value)) {
        findings.push_back({Finding::Kind::noParPrincipal, parPrincipalMessage(*fault, value)});
    }
}

std::vector<Finding> unreadFieldFindings(
    const std::vector<pricer_batch::UnreadBatchField>& fields) {
    std::vector<Finding> findings;
    for (const pricer_batch::UnreadBatchField& field : fields) {
        findings.push_back({Finding::Kind::unreadField, unreadFieldMessage(field)});
    }
    return findings;
}

}  // namespace

// Any kind but refused counts, so a kind added to the enum becomes a warning unless it is excluded
// here.
bool isWarning(Finding::Kind kind) {
    return kind != Finding::Kind::refused;
}

std::vector<Finding> inputFindings(const pricer_bond::BondInputs& inputs,
                                   bool (*wanted)(std::string_view)) {
    std::vector<Finding> findings;
    for (const InputOutOfRange& input : inputsOutOfRange(inputs)) {
        if (wanted(input.range->field)) {
            // The finding's field is a view of the range's name, not a copy, so that name must
            // outlive the finding; the message is the finding's own string.
            findings.push_back(
                {Finding::Kind::outsideModel, outOfRangeMessage(input), input.range->field});
        }
    }
    return findings;
}

std::vector<Finding> paymentGridFindings(const pricer_bond::BondInputs& inputs) {
    std::vector<Finding> findings;
    const pricer_bond::BondInputs valued = pricer_bond::withMaturityOnPaymentGrid(inputs);
    if (const auto off = checkPaymentGrid(valued)) {
        // Worded from the adjusted record, so that the message speaks of the same T the check
        // judged.
        findings.push_back(
            {Finding::Kind::offPaymentGrid, paymentGridMessage(valued, *off, false)});
    }
    return findings;
}

std::vector<Finding> recordInputFindings(const pricer_bond::BondInputs& inputs) {
    std::vector<Finding> findings = inputFindings(inputs, anyField);
    // A T a rounding error off a payment date is that date, as in every mode.
    const pricer_bond::BondInputs valued = pricer_bond::withMaturityOnPaymentGrid(inputs);
    // The refusal and the grid are both judged on the adjusted T; with the raw T in one of them
    // the two could disagree about the same schedule.
    addScheduleFindings(findings, valued, pricer_bond::checkSchedule(valued), false);
    return findings;
}

std::vector<Finding> recordFindings(const pricer_bond::BondInputs& inputs,
                                    const pricer_bond::CouponDebtOutcome& outcome) {
    std::vector<Finding> findings = inputFindings(inputs, anyField);
    // Valued as every mode reads it: a T a rounding error off a payment date
    // is that date.
    addValuationFindings(findings, pricer_bond::withMaturityOnPaymentGrid(inputs), outcome.refusal,
                         outcome.value, false);
    return findings;
}

std::vector<Finding> batchFindings(const pricer_bond::BondInputs& record) {
    return inputFindings(record, notBatchField);
}

std::vector<Finding> resolvedLineFindings(const pricer_batch::ResolvedBatchLine& line) {
    return unreadFieldFindings(line.unreadFields);
}

std::vector<Finding> valuedLineFindings(const pricer_batch::BatchLineValue& line) {
    std::vector<Finding> findings = inputFindings(line.inputs, pricer_batch::isBatchField);
    // The line's T is not moved onto the grid here, unlike a lone record's.
    addValuationFindings(findings, line.inputs, line.refusal, line.value, true);
    return findings;
}

std::vector<Finding> batchLineFindings(const pricer_batch::BatchLineValue& line) {
    std::vector<Finding> findings = unreadFieldFindings(line.unreadFields);
    // The temporary list lives until the loop ends, so its messages can be moved out instead of
    // copied.
    for (Finding& finding : valuedLineFindings(line)) {
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::string batchLineText(long long lineNumber, const Finding& finding) {
    const char* const separator = finding.kind == Finding::Kind::unreadField ? ", " : ": ";
    return "line " + number_text::wholeNumberText(lineNumber) + separator + finding.message;
}

}  // namespace pricer_checks
