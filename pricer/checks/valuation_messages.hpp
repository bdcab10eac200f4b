#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pricer/batch/batch_holding_values.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/par_principal_check.hpp"
#include "pricer/checks/payment_grid.hpp"

namespace pricer_checks {

// The one-line texts of the checks' findings (warnings of inputs outside the
// model, of maturities off the payment grid and of batch fields that are no
// number, and of a P that is no par principal), without a program's name or a
// line number: the command lines, the Python module and the windows show the
// same words.

// "X = 0.9 is outside the model's range X > 1"
[[nodiscard]] std::string outOfRangeMessage(const InputOutOfRange& input);

// Those messages for the record's inputs outside the model whose field wanted
// takes, in the order of the model's ranges.
[[nodiscard]] std::vector<std::string> outOfRangeMessages(const pricer_bond::BondInputs& record,
                                                          bool (*wanted)(std::string_view));

// T is not on the payment grid, or leaves no payment date. inBatch: T was read
// from a batch field in single precision.
[[nodiscard]] std::string paymentGridMessage(const pricer_bond::BondInputs& record,
                                             const OffPaymentGrid& off, bool inBatch);

[[nodiscard]] std::string parPrincipalMessage(ParPrincipalFault fault,
                                              const pricer_bond::CouponDebtValue& value);

// A schedule too long to price: one sentence naming both numbers.
[[nodiscard]] std::string scheduleRefusalMessage(const pricer_bond::ScheduleRefusal& refusal);

// The record's schedule checked, and its refusal in those words; nothing for
// a schedule the engine prices. Every front end tells a refusal by this.
[[nodiscard]] std::optional<std::string> scheduleRefusalText(const pricer_bond::BondInputs& record);

// "the default probability left [0, 1] (Q = 2.35 at T = 10)": Q to three
// digits, or to as many as show it outside [0, 1] (1.00000003).
[[nodiscard]] std::string probabilityRangeMessage(const ProbabilityOutOfRange& outside);

// That finding for a valued bond, at its first payment date whose Q left
// [0, 1]; nothing when an input of the record lies outside the model, which
// already says its values are no prices.
[[nodiscard]] std::optional<std::string> bondProbabilityMessage(
    const pricer_bond::BondInputs& record, const pricer_bond::CouponDebtValue& value);

// "field 3 (X): "l.2" is not a number; X stays 1.4"
[[nodiscard]] std::string unreadFieldMessage(const pricer_batch::UnreadBatchField& field);

}  // namespace pricer_checks
