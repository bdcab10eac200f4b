#pragma once

#include <string>

#include "pricer/engine/batch_holding_values.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/model_input_ranges.hpp"
#include "pricer/engine/par_principal_check.hpp"
#include "pricer/engine/payment_grid.hpp"

namespace cli {

// The one-line texts of brevant-cli's warnings and of a P that is no par
// principal, without the program's name or a line number.

// "X = 0.9 is outside the model's range X > 1"
[[nodiscard]] std::string outOfRangeMessage(const pricer::InputOutOfRange& input);

// T is not on the payment grid, or leaves no payment date. inBatch: T was read
// from a batch field in single precision.
[[nodiscard]] std::string paymentGridMessage(const pricer::PricerRecord& record,
                                             const pricer::OffPaymentGrid& off, bool inBatch);

[[nodiscard]] std::string parPrincipalMessage(pricer::ParPrincipalFault fault,
                                              const pricer::CouponDebtValue& value);

// "field 3 (X): "l.2" is not a number; X stays 1.4"
[[nodiscard]] std::string unreadFieldMessage(const pricer::UnreadBatchField& field);

}  // namespace cli
