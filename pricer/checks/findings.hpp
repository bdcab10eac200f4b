#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pricer/batch/batch_line.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/coupon_debt.hpp"

namespace pricer_checks {

// One thing a front end tells beside a valuation, in the words every front
// end shows: the command lines, the Python module and the windows only
// route these.
struct Finding {
    enum class Kind {
        unreadField,              // a batch field that is neither empty nor a number
        outsideModel,             // an input outside the model's range
        refused,                  // a schedule too long to price: nothing was valued
        offPaymentGrid,           // T off the payment grid, or no payment date at all
        probabilityOutsideRange,  // a date's Q left [0, 1], the inputs inside the model
        noParPrincipal,           // the P the search ends on is no par principal
    };
    Kind kind;
    std::string message;          // one line, without a program's name or a line number
    std::string_view field = {};  // the input an outsideModel finding is of
};

// A command line counts these among its warnings; a refusal is told beside
// them, and ends the run or fails the line.
[[nodiscard]] bool isWarning(Finding::Kind kind);

// The inputs outside the model whose field wanted takes, in the order of the
// model's ranges.
[[nodiscard]] std::vector<Finding> inputFindings(const pricer_bond::BondInputs& inputs,
                                                 bool (*wanted)(std::string_view));

// T off the payment grid, or no payment date at all: what every mode that
// values the bond with its principal (--risk, --sensitivities, a bond price
// implied) tells beside the inputs. Nothing for a schedule too long to price.
[[nodiscard]] std::vector<Finding> paymentGridFindings(const pricer_bond::BondInputs& inputs);

// What is known of a record before it is valued: every input outside the
// model, then the refusal or the payment grid.
[[nodiscard]] std::vector<Finding> recordInputFindings(const pricer_bond::BondInputs& inputs);

// A record valued alone: every input outside the model, then the refusal,
// or the payment grid (a T a rounding error off a date being that date), a Q
// outside [0, 1] and the par principal.
[[nodiscard]] std::vector<Finding> recordFindings(const pricer_bond::BondInputs& inputs,
                                                  const pricer_bond::CouponDebtOutcome& outcome);

// A batch's own: the inputs outside the model that no line sets, told once.
[[nodiscard]] std::vector<Finding> batchFindings(const pricer_bond::BondInputs& record);

// What is known of a batch line once it is resolved: its unread fields.
[[nodiscard]] std::vector<Finding> resolvedLineFindings(
    const pricer_batch::ResolvedBatchLine& line);

// What its valuation adds: the line's own fields outside the model, then
// its refusal, or the payment grid (T read in single precision), a Q
// outside [0, 1] and the par principal.
[[nodiscard]] std::vector<Finding> valuedLineFindings(const pricer_batch::BatchLineValue& line);

// Every finding of a valued batch line, in the order told: the two above.
[[nodiscard]] std::vector<Finding> batchLineFindings(const pricer_batch::BatchLineValue& line);

// The finding as told of batch line lineNumber: "line 3, field 3 (X): ..."
// for a field, "line 3: ..." for the rest.
[[nodiscard]] std::string batchLineText(long long lineNumber, const Finding& finding);

}  // namespace pricer_checks
