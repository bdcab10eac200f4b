#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "pricer/quantities/record.hpp"

namespace quantities {

// An input of the record by the name Python and the portfolio columns give
// it: "rho", ..., "paymentsPerYear", "C".
struct RecordField {
    std::string_view name;
    double Record::*member;
};

// The eleven inputs, in the record's order.
[[nodiscard]] std::span<const RecordField> recordFields();

[[nodiscard]] std::optional<RecordField> recordFieldNamed(std::string_view name);

}  // namespace quantities
