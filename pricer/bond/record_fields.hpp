#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_bond {

// Where the model holds for an input; outside it the valuation still runs
// and gives numbers, but they are no prices (a "probability" above 1, a
// negative risky price).
struct ModelRange {
    double lowest;        // the range's bounds ...
    bool lowestIncluded;  // ... each open or closed
    double highest;
    bool highestIncluded;
    std::string_view text;  // the range as a person reads it: "X > 1"
};

// One input of the record, with everything the front ends say of it: the
// command lines' options and --help, the checks and their messages, the
// batch's fields and the Python Record are all made from this table.
struct RecordField {
    std::string_view name;  // the member's name, in messages and in Python
    double BondInputs::*member;
    std::string_view option;  // the command lines' option, with its dashes
    std::string_view help;    // its line in --help
    bool claimInput;          // an input of a risky zero-coupon claim too
    std::optional<ModelRange> range;
};

// The eleven inputs in the record's order: rho, sigma, eta, beta, alpha, r,
// T, X, omega, paymentsPerYear, C. The first nine are the claim's, in the
// order of CreditParams.
[[nodiscard]] std::span<const RecordField> recordFields();

// The field of that member.
[[nodiscard]] const RecordField& recordField(double BondInputs::*member);

// The field of that name; nothing when the record has none.
[[nodiscard]] const RecordField* findRecordField(std::string_view name);

}  // namespace pricer_bond
